// The interface's numbers: what "go" means when a limit is not given, and
// how much of a clock a move may use.
#pragma once

#include "board/types.h"

namespace uci_params {

// "Not given" in the "go" record: a time field (seconds) or the depth. A
// given -1000 ms reads as not given too.
inline constexpr double NOT_GIVEN_TIME = -1.0;
inline constexpr u8 NOT_GIVEN_COUNT = 255;

// A side's clock is spread over max(MOVES_HORIZON - moves / 2, MIN_MOVES_LEFT) moves.
inline constexpr int MOVES_HORIZON = 80;
inline constexpr int MIN_MOVES_LEFT = 20;
// A move's time is split into this many iteration limits.
inline constexpr double ITERATION_SHARE = 3;
// The move deadline: at most the search's HARD_LIMIT_FACTOR iteration
// limits, and at most a CLOCK_SHARE-th of the clock above the reserve.
inline constexpr double CLOCK_SHARE = 4;
// Seconds of its own clock that a side's move deadline never hands out.
inline constexpr double CLOCK_RESERVE = 0.15;

}  // namespace uci_params
