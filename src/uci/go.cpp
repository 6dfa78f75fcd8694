// "go": keyword parsing by first occurrence, the limits it names, and the
// limits handed to the search.
#include "uci/go.h"

#include <algorithm>

#include "uci/parse.h"

using namespace uci_params;

namespace {

enum class ValueEnd { LineEnd, Space };

// The value after keyword, or none when the keyword is absent. A keyword
// that ends the line has the empty value, read as 0.
bool keyword_value(const std::string& line, const char* keyword, ValueEnd end, i32& value) {
  const std::size_t p = line.find(keyword);
  if (p == std::string::npos) return false;
  const std::size_t start = p + std::char_traits<char>::length(keyword) + 1;
  if (start >= line.size()) {
    value = 0;
    return true;
  }
  std::size_t stop = line.size();
  if (end == ValueEnd::Space) stop = std::min(stop, line.find(' ', start));
  value = parse_decimal(std::string_view(line).substr(start, stop - start));
  return true;
}

double seconds(i32 milliseconds) { return milliseconds / 1000.0; }

}  // namespace

void reset_go_params(GoParams& p) {
  p = GoParams{NOT_GIVEN_TIME, NOT_GIVEN_TIME, 0.0, 0.0, NOT_GIVEN_COUNT, NOT_GIVEN_TIME, false};
}

void parse_go_parameters(const std::string& line, GoParams& p) {
  i32 v = 0;
  if (line.find("infinite") != std::string::npos) p.infinite = true;
  if (keyword_value(line, "depth", ValueEnd::LineEnd, v)) p.depth = static_cast<u8>(v);
  if (keyword_value(line, "movetime", ValueEnd::LineEnd, v)) p.movetime = seconds(v);
  if (keyword_value(line, "wtime", ValueEnd::Space, v)) p.wtime = seconds(v);
  if (keyword_value(line, "btime", ValueEnd::Space, v)) p.btime = seconds(v);
  if (keyword_value(line, "winc", ValueEnd::Space, v)) p.winc = seconds(v);
  if (keyword_value(line, "binc", ValueEnd::Space, v)) p.binc = seconds(v);
}

bool names_a_limit(const GoParams& p) {
  return !(p.wtime == NOT_GIVEN_TIME && p.btime == NOT_GIVEN_TIME && p.depth == NOT_GIVEN_COUNT &&
           p.movetime == NOT_GIVEN_TIME && !p.infinite);
}

SearchLimits compute_time_budget(const GoParams& p, Side side_to_move, u16 half_moves, i64 arrived_us) {
  SearchLimits limits;
  limits.arrived_us = arrived_us;
  limits.stop_at_end_of_input = p.depth == NOT_GIVEN_COUNT && p.infinite;
  if (p.depth != NOT_GIVEN_COUNT) {
    limits.depth = p.depth;
    return limits;
  }
  limits.depth = NO_DEPTH_LIMIT;
  if (p.infinite) return limits;
  double t = 0.0, deadline = 0.0;
  if (p.movetime != NOT_GIVEN_TIME) {
    t = p.movetime;
    deadline = p.movetime;  // a search of that length, on the interface's clock
  } else {
    const int divisor = std::max(MOVES_HORIZON - half_moves / 2, MIN_MOVES_LEFT);
    const bool white = side_to_move == WHITE;
    const double own_clock = white ? p.wtime : p.btime;
    t = own_clock / divisor + (white ? p.winc : p.binc);
    // Never lose on time: the whole move stays within a safe share of the clock
    // above a reserve of 150 ms. Pipes and the scheduler add a few ms to every
    // move on a busy machine; the reserve pays for them through the last moves
    // of a long sudden-death game, where each move gets its first iteration only.
    deadline = std::min(search_params::HARD_LIMIT_FACTOR * (t / ITERATION_SHARE),
                        std::max(0.0, own_clock - CLOCK_RESERVE) / CLOCK_SHARE);
  }
  // A time of exactly -1 s reads as none, as a not-given one does.
  if (t != NOT_GIVEN_TIME) limits.iteration_limit = t / ITERATION_SHARE;
  limits.deadline = std::max(deadline, 0.0);
  return limits;
}
