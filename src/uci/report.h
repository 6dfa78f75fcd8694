// The lines a search writes: current move, root move, iteration, bestmove,
// in the engine's own format or, in the standard-UCI mode, as the protocol
// document writes them.
#pragma once

#include <string>

#include "board/types.h"
#include "search/host.h"
#include "search/pv.h"
#include "uci/output.h"

class Reporter {
 public:
  explicit Reporter(const Output& out) : out_(out) {}

  // The wall-clock time the "go" line arrived: the standard lines' `time` counts from it.
  void start_go(i64 arrived_us) { go_arrived_us_ = arrived_us; }

  void current_move(Move move, u8 number, u8 depth);
  void root_move(Side root_side, const PvLine& line, u64 nodes, u8 depth, i32 score);
  // hashfull: the table's fill in permille, written by the standard mode.
  void iteration(const IterationReport& report, unsigned hashfull);
  // "bestmove" with the given move, or the null move "0000" when there is
  // none; with reply (the standard mode) " ponder" and that move.
  void best_move(const Move* move);
  static std::string best_move_line(const Move* move, const Move* reply = nullptr);

  // Kept for the whole process: a root-move line repeating the last score
  // (and depth) is suppressed.
  i32 last_report_score = 0;
  u8 last_report_depth = 0;

 private:
  // " depth D seldepth S [multipv M] score ... nodes N nps R [hashfull H] time T pv ..." of the standard mode.
  std::string standard_figures(u8 depth, i32 score, bool white_to_move, const PvLine& line, u64 nodes, u8 multipv = 0,
                               const unsigned* hashfull = nullptr) const;

  const Output& out_;
  i64 go_arrived_us_ = 0;
};
