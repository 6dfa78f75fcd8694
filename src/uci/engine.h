// The engine as the interface sees it: the position, the game's keys, the
// table and the search context, the input and the reports. It carries out
// the commands and is the search's host.
#pragma once

#include <deque>
#include <fstream>
#include <memory>
#include <string>

#include "board/game_history.h"
#include "board/position.h"
#include "hash/hash_table.h"
#include "search/context.h"
#include "search/host.h"
#include "uci/input.h"
#include "uci/options.h"
#include "uci/output.h"
#include "uci/report.h"

enum class Command { UCINEWGAME, UCI, SETOPTION, ISREADY, POSITION, GO, QUIT, UNKNOWN };

// The first command word, in dispatch order, that the line begins with.
Command classify_command(const std::string& line);

// The hash size of a "setoption" line: the number after "Hash value" and one
// separator, or 0 when the line carries none.
i32 parse_hash_option(const std::string& line);

// What the standard mode says of a line longer than the input buffer.
inline constexpr std::string_view TOO_LONG_MESSAGE = "line longer than 65533 characters: it is ignored up to its end\n";
static_assert(LINE_LIMIT - 1 == 65533, "TOO_LONG_MESSAGE names the longest line the input reads");

// The name line of the standard-UCI mode, written before any command.
inline constexpr std::string_view ENGINE_NAME_LINE = "Zelkor_j4_2_Beta_16_1_2011_JA by Pelloran Tamisk";

class Engine final : public SearchHost {
 public:
  // standard_uci: speak UCI as the protocol document writes it (--standard-uci).
  explicit Engine(bool standard_uci = false);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine() override;

  // Carries out one line in the engine's mode; "quit" and the table's fatal
  // errors end the process.
  void run_line(const std::string& line);
  // The default mode's dispatch of one command.
  void run_command(Command command, const std::string& line);

  // Runs until end of input (result 0) or "quit" (the default mode exits
  // with status 1, the standard mode with 0).
  int command_loop();
  // The standard mode's next line: a line kept during a search first, else
  // one read from the input (an over-long one is skipped with its message).
  // False at the end of input. The loop runs each with run_line.
  bool next_standard_line(std::string& line);
  // Whether lines kept during a search wait to run (a read would not block).
  bool has_kept_lines() const { return !pending_.empty(); }

  Position& position() { return pos_; }
  GameHistory& game() { return game_; }
  Hash& table() { return table_; }
  Reporter& reporter() { return reporter_; }
  const Output& output() const { return out_; }
  SearchContext& search() { return *search_; }

  // SearchHost
  i64 processor_time_us() override;
  i64 wall_time_us() override;
  InputEvent poll_input() override;
  bool input_waiting() override { return StdinInput::input_waiting(); }
  bool reads_input_at_once() override { return out_.standard_uci(); }
  void search_started() override;
  void search_finished() override;
  void current_move(Move move, u8 number, u8 depth) override;
  void root_move(Side root_side, const PvLine& line, u64 root_nodes, u64 search_nodes, u64 go_nodes, u8 depth,
                 i32 score, u8 multipv) override;
  void iteration(const IterationReport& report) override;
  void best_move(const Move* move, const Move* reply) override;
  void diagnostic(std::string_view text) override { out_.message(text); }

 private:
  // The default mode (engine.cpp).
  void dispatch(Command command, const std::string& line);
  void go_command(const std::string& line);
  // What "uci" does to the keys and the table, done silently for a command
  // that needs them before any "uci" came.
  void ensure_ready();
  void init_keys_and_table();
  // The table emptied and its age reset, as "ucinewgame" (and the standard
  // mode's "Clear Hash") does.
  void new_game_table();
  [[noreturn]] void terminate(std::string_view message);

  // The standard mode (standard.cpp).
  void standard_line(const std::string& line);
  void standard_uci();
  void standard_setoption(const std::string& line);
  void standard_position(const std::string& line);
  void standard_go(const std::string& line);
  // Until the position command, the start position.
  void ensure_position();
  // A held bestmove waits for "stop" (or "ponderhit" after a ponder search);
  // the lines that come meanwhile are kept.
  void wait_for_release();
  // A line read during a search or while a bestmove is held: "stop",
  // "quit", "isready" and "ponderhit" act at once, every other line is kept
  // and runs after the bestmove.
  InputEvent standard_line_during_search(std::string_view line);
  [[noreturn]] void quit_standard();

  // The next line of input, without a carriage return at its end in the
  // standard mode: LINE, TOO_LONG (standard mode only) or END.
  LineStatus read_command(char* buffer);

  Output out_;
  Position pos_;
  GameHistory game_{};
  Hash table_;
  Reporter reporter_;
  bool ready_ = false;      // keys and table set up, by "uci" or silently
  bool stop_seen_ = false;  // the running search was told to stop, or input ended

  // The standard mode's state.
  enum class PositionState { START, SET, REFUSED };
  PositionState position_state_ = PositionState::START;
  OptionValues options_;
  bool pondering_ = false;     // a ponder search that has seen no ponderhit
  bool holding_best_ = false;  // a bestmove waiting for its release
  // What releases a held bestmove: "stop" or the end of input always, and
  // "ponderhit" after a ponder search that has limits.
  bool release_seen_ = false;
  bool release_on_ponderhit_ = false;
  std::string held_best_move_;
  std::deque<std::string> pending_;  // lines kept during a search, run after its bestmove

  StdinInput input_;
  std::unique_ptr<SearchContext> search_;
  std::ofstream deepening_log_;
  std::unique_ptr<char[]> line_buffer_;
  std::unique_ptr<char[]> poll_buffer_;
};
