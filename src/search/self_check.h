// The search's checks of its own bookkeeping; each finding goes to the host
// as a diagnostic, and none changes the search.
#pragma once

#include "board/position.h"
#include "search/context.h"

// A line per field of saved that differs from the live position.
void compare_bitboard(SearchContext& ctx, const Position& saved);
// After the root took the line of a move that raised its best: the line's
// score is the move's.
void check_root_line(SearchContext& ctx, Side root_side, i32 score, const PvLine& line);
// After each iteration: material and key back at their values of the "go".
void check_iteration(SearchContext& ctx, i32 material_difference);
// After "bestmove": the key, and (once a root move was scored) the line's
// first move against the root's best squares.
void Test_Deepening(SearchContext& ctx);
