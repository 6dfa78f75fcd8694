// What one "go" may spend: the interface fills it from the command's limits.
#pragma once

#include <optional>

#include "board/types.h"
#include "search/params.h"

// The depth of a search limited by time or by nothing: every iteration the
// search runs.
inline constexpr u8 NO_DEPTH_LIMIT = search_params::MAX_ITERATIONS;

struct SearchLimits {
  u8 depth = 0;  // the last iteration to run (0: none, the first legal move is played)
  // Processor seconds after which no further iteration starts (from
  // MIN_TIMED_DEPTH on); HARD_LIMIT_FACTOR of them stop an iteration at once.
  std::optional<double> iteration_limit;
  // Wall-clock seconds the whole "go" may take from the arrival of its line.
  std::optional<double> deadline;
  i64 arrived_us = 0;  // wall-clock time the "go" line arrived
  // The end of input stops the search: nothing else would end it.
  bool stop_at_end_of_input = false;
};
