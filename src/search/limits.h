// What one "go" may spend and what it searches: the interface fills it from
// the command's words.
#pragma once

#include <optional>
#include <vector>

#include "board/types.h"
#include "search/params.h"

// The depth of a search limited by time or by nothing: every iteration the
// search runs.
inline constexpr u8 NO_DEPTH_LIMIT = search_params::MAX_ITERATIONS;

struct SearchLimits {
  u8 depth = 0;  // the last iteration to run (0: none, the first legal move is played)
  // Processor seconds after which no further iteration starts (from
  // MIN_TIMED_DEPTH on, while soft_time_rule holds); HARD_LIMIT_FACTOR of
  // them stop an iteration at once.
  std::optional<double> iteration_limit;
  bool soft_time_rule = true;
  // Wall-clock seconds the whole "go" may take from the arrival of its line.
  std::optional<double> deadline;
  i64 arrived_us = 0;  // wall-clock time the "go" line arrived
  // The end of input stops the search: nothing else would end it.
  bool stop_at_end_of_input = false;
  // Nodes of the whole "go", all iterations counted, after which it stops
  // (0: no limit).
  u64 node_limit = 0;
  // A ponder search: the time limits above hold only from the host's
  // ponderhit on, measured from it; until then the search runs unlimited.
  // From the ponderhit the deadline is ponderhit_deadline where one is
  // given: the iteration under way then began without a limit.
  bool ponder = false;
  std::optional<double> ponderhit_deadline;
  // Lines searched per iteration, each without the moves of the lines
  // before it (1 to MAX_MULTIPV).
  u8 multipv = 1;
  // The root moves to search (searchmoves); none given: every move.
  std::optional<std::vector<Move>> root_moves;
};
