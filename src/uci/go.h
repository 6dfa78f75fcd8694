// The "go" command: its parameters and the limits of the search it starts.
#pragma once

#include <string>

#include "board/types.h"
#include "search/limits.h"
#include "uci/params.h"

struct GoParams {
  double wtime;  // seconds; NOT_GIVEN_TIME when not given
  double btime;
  double winc;
  double binc;
  u8 depth;         // NOT_GIVEN_COUNT when not given
  double movetime;  // seconds; NOT_GIVEN_TIME when not given
  bool infinite;
};

void reset_go_params(GoParams& params);
void parse_go_parameters(const std::string& line, GoParams& params);
// Whether the command names a limit; without one the program ends.
bool names_a_limit(const GoParams& params);
// side_to_move: whose clock counts; half_moves: moves of the last "position" command.
// arrived_us: wall-clock time the line arrived.
SearchLimits compute_time_budget(const GoParams& params, Side side_to_move, u16 half_moves, i64 arrived_us = 0);
