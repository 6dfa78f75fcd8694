// The engine as the interface sees it: the position, the game's keys, the
// table and the search context, the input and the reports. It carries out
// the commands and is the search's host.
#pragma once

#include <fstream>
#include <memory>
#include <string>

#include "board/game_history.h"
#include "board/position.h"
#include "hash/hash_table.h"
#include "search/context.h"
#include "search/host.h"
#include "uci/input.h"
#include "uci/report.h"

enum class Command { UCINEWGAME, UCI, SETOPTION, ISREADY, POSITION, GO, QUIT, UNKNOWN };

// The first command word, in dispatch order, that the line begins with.
Command classify_command(const std::string& line);

// The hash size of a "setoption" line: the number after "Hash value" and one
// separator, or 0 when the line carries none.
i32 parse_hash_option(const std::string& line);

class Engine final : public SearchHost {
 public:
  Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine() override;

  // Carries out one command; "quit" and the table's fatal errors end the process.
  void run_command(Command command, const std::string& line);
  void run_line(const std::string& line) { run_command(classify_command(line), line); }

  // Runs until end of input (result 0) or "quit" (exits with status 1).
  int command_loop();

  Position& position() { return pos_; }
  GameHistory& game() { return game_; }
  Hash& table() { return table_; }
  Reporter& reporter() { return reporter_; }
  SearchContext& search() { return *search_; }

  // SearchHost
  i64 processor_time_us() override;
  i64 wall_time_us() override;
  InputEvent poll_input() override;
  void search_started() override;
  void search_finished() override;
  void current_move(Move move, u8 number, u8 depth) override { reporter_.current_move(move, number, depth); }
  void root_move(Side root_side, const PvLine& line, u64 nodes, u8 depth, i32 score) override {
    reporter_.root_move(root_side, line, nodes, depth, score);
  }
  void iteration(const IterationReport& report) override { reporter_.iteration(report); }
  void best_move(const Move* move) override { reporter_.best_move(move); }
  void diagnostic(std::string_view text) override;

 private:
  void dispatch(Command command, const std::string& line);
  void go_command(const std::string& line);
  [[noreturn]] void terminate(std::string_view message);

  Position pos_;
  GameHistory game_{};
  Hash table_;
  Reporter reporter_;
  StdinInput input_;
  std::unique_ptr<SearchContext> search_;
  std::ofstream deepening_log_;
  std::unique_ptr<char[]> line_buffer_;
  std::unique_ptr<char[]> poll_buffer_;
};
