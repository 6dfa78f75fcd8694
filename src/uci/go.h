// The "go" command: its parameters, the time budget and the search.
#pragma once

#include <string>

#include "board/types.h"

struct GoParams {
  double wtime;  // seconds; -1.0 when not given
  double btime;
  double winc;
  double binc;
  u8 depth;  // 255 when not given
  double movetime;  // seconds; -1.0 when not given
  u8 movestogo;     // 255 when not given; read, used by nothing
  bool infinite;
};

extern GoParams go_params;

// What the driver searches under.
struct TimeBudget {
  u8 search_depth;
  double iteration_limit;  // seconds of processor time; -1.0: none
  // Wall-clock seconds the whole "go" may take from the arrival of its line
  // (a move time, or a safe share of the side's clock); negative: none.
  double deadline;
};

// Seconds of its own clock that a side's move deadline never hands out.
constexpr double CLOCK_RESERVE = 0.15;

void reset_go_params(GoParams& params);
void parse_go_parameters(const std::string& line, GoParams& params);
// Ends the program when the command names no limit.
void check_go_command(const GoParams& params);
// side_to_move: 1 White; half_moves: moves of the last "position" command.
TimeBudget compute_time_budget(const GoParams& params, u8 side_to_move, u16 half_moves);

void go_command(const std::string& line);
