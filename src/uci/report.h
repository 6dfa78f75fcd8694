// The lines a search writes: current move, root move, iteration, bestmove.
#pragma once

#include "board/types.h"
#include "search/pv.h"

// Kept for the whole process: a root-move line repeating the last score
// (and depth) is suppressed.
extern i32 last_report_score;
extern u8 last_report_depth;

void report_current_move(const MoveList& list, u8 index, u8 number, u8 depth);
void report_root_move(Side root_side, const PvLine& line, u64 nodes, u8 depth, i32 score);
// Returns whether it wrote a mate score.
bool report_iteration(u8 depth, i32 score, u64 nodes, double seconds);
// "bestmove" with the given move, or the null move "0000" when there is none.
void report_best_move(const Move* move);
