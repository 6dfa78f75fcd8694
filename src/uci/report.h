// The lines a search writes: current move, root move, iteration, bestmove.
#pragma once

#include "board/types.h"
#include "search/host.h"
#include "search/pv.h"

class Reporter {
 public:
  void current_move(Move move, u8 number, u8 depth);
  void root_move(Side root_side, const PvLine& line, u64 nodes, u8 depth, i32 score);
  void iteration(const IterationReport& report);
  // "bestmove" with the given move, or the null move "0000" when there is none.
  void best_move(const Move* move);

  // Kept for the whole process: a root-move line repeating the last score
  // (and depth) is suppressed.
  i32 last_report_score = 0;
  u8 last_report_depth = 0;
};
