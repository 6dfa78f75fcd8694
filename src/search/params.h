// The search's numbers: score bounds, pruning margins and depths, the
// iteration and time rules, and how often the outside world is looked at.
#pragma once

#include "board/types.h"

namespace search_params {

// Scores are from White's point of view.
inline constexpr i32 INFINITE_SCORE = 9999999;  // the open window's bounds
inline constexpr i32 MATE_SCORE = 1000000;      // checkmate at the root
inline constexpr i32 MATE_PLY_STEP = 1000;      // a mate one ply further off scores this much less
inline constexpr i32 MATE_THRESHOLD = 900000;   // beyond this a score is a mate

// Razoring and futility by remaining depth (1 to 3 are used).
inline constexpr i32 razoring_margin[6] = {150, 150, 200, 300, 400, 1000};
inline constexpr i32 futility_margin[6] = {150, 150, 200, 300, 400, 1000};
inline constexpr int RAZOR_BELOW_REMAINING = 4;  // razoring and futility at remaining depth below this

// Null move: tried when the depth limit is above NULL_MIN_DEPTH_LIMIT and at
// least NULL_MIN_REMAINING plies remain, searched NULL_REDUCTION plies
// shallower; from NULL_VERIFY_REMAINING on a success is verified at
// NULL_VERIFY_REDUCTION plies shallower.
inline constexpr int NULL_MIN_DEPTH_LIMIT = 3;
inline constexpr int NULL_MIN_REMAINING = 2;
inline constexpr int NULL_REDUCTION = 3;
inline constexpr int NULL_VERIFY_REMAINING = 6;
inline constexpr int NULL_VERIFY_REDUCTION = 5;

// Late-move reduction: one ply for a late quiet move with this much depth left.
inline constexpr int LMR_MIN_REMAINING = 3;

// Move ordering: the killers go behind a first capture whose sort value is
// at least this, else in front of the list.
inline constexpr i32 KILLERS_BEHIND_CAPTURE_VALUE = 0;

// Quiescence: stand pat this far below the window starts delta pruning,
// which drops pawn victims, then minor pieces and rooks as the deficit
// passes their margins; the bound moves by the margin for the node's best.
inline constexpr i32 DELTA_MARGIN = 160;
inline constexpr i32 DELTA_MINOR_MARGIN = 500;
inline constexpr i32 DELTA_ROOK_MARGIN = 700;

// Iterations: at most MAX_ITERATIONS, whatever depth a "go" names; the soft
// time rule ends the deepening from MIN_TIMED_DEPTH on; an iteration may run
// at most HARD_LIMIT_FACTOR iteration limits, in processor time (the hard
// limit) and, for the whole move, in wall time (the interface's deadline).
inline constexpr int MAX_ITERATIONS = 50;
inline constexpr int MIN_TIMED_DEPTH = 4;
inline constexpr double HARD_LIMIT_FACTOR = 20;
inline constexpr double MIN_ITERATION_SECONDS = 0.01;  // shorter iterations are reported as this

// The outside world: input and clocks every POLL_INTERVAL horizon nodes,
// the deadline every DEADLINE_INTERVAL nodes of the main search.
inline constexpr u16 POLL_INTERVAL = 50000;
inline constexpr u16 DEADLINE_INTERVAL = 1000;
// Besides, both searches read the wall clock every CLOCK_INTERVAL nodes:
// the deadline, and every INPUT_CHECK_US whether a line waits on the input.
// A line left waiting INPUT_GRACE_US by the node-count poll is read then (at
// once in the standard-UCI mode).
inline constexpr u16 CLOCK_INTERVAL = 256;
inline constexpr i64 INPUT_CHECK_US = 10000;
inline constexpr i64 INPUT_GRACE_US = 1000000;

}  // namespace search_params
