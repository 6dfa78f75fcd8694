// The "go" command: its parameters and the limits of the search it starts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// A standard-mode "go": every word given counts as given, whatever its
// value; times in milliseconds.
struct StandardGo {
  std::optional<i32> wtime, btime, winc, binc, movestogo, depth, nodes, mate, movetime;
  bool infinite = false;
  bool ponder = false;
  bool searchmoves = false;             // the word was given
  std::vector<std::string> root_moves;  // the words after it, up to the next keyword
  std::string complaint;                // what could not be used, empty when all could
};
StandardGo read_standard_go(std::string_view line);

// The search the standard mode runs for a "go" in a position with side to
// move after half_moves moves of the game. note: set when the line's limits
// needed saying how they were read.
SearchLimits standard_limits(const StandardGo& go, Side side_to_move, u16 half_moves, i64 arrived_us,
                             std::string& note);
