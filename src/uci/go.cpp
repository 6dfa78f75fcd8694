// "go": keyword parsing by first occurrence, the limits it names, and the
// time budget handed to the deepening driver.
#include "uci/go.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "hash/hash_table.h"
#include "hash/zobrist.h"
#include "search/deepening.h"
#include "uci/clock.h"
#include "uci/parse.h"

GoParams go_params;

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
  p = GoParams{-1.0, -1.0, 0.0, 0.0, 255, -1.0, 255, false};
}

void parse_go_parameters(const std::string& line, GoParams& p) {
  i32 v = 0;
  if (line.find("infinite") != std::string::npos) p.infinite = true;
  if (keyword_value(line, "depth", ValueEnd::LineEnd, v)) p.depth = static_cast<u8>(v);
  if (keyword_value(line, "movetime", ValueEnd::LineEnd, v)) p.movetime = seconds(v);
  if (keyword_value(line, "movestogo", ValueEnd::LineEnd, v)) p.movestogo = static_cast<u8>(v);
  if (keyword_value(line, "wtime", ValueEnd::Space, v)) p.wtime = seconds(v);
  if (keyword_value(line, "btime", ValueEnd::Space, v)) p.btime = seconds(v);
  if (keyword_value(line, "winc", ValueEnd::Space, v)) p.winc = seconds(v);
  if (keyword_value(line, "binc", ValueEnd::Space, v)) p.binc = seconds(v);
}

void check_go_command(const GoParams& p) {
  if (p.wtime == -1.0 && p.btime == -1.0 && p.depth == 255 && p.movetime == -1.0 && !p.infinite) {
    std::fputs("Zelkor: illegal go command. I am terminated.\n", stdout);
    hash_table.free_hash();
    std::exit(1);
  }
}

TimeBudget compute_time_budget(const GoParams& p, u8 side_to_move, u16 half_moves) {
  if (p.depth != 255) return {p.depth, -1.0, -1.0};
  if (p.infinite) return {50, -1.0, -1.0};
  double t = 0.0, deadline = 0.0;
  if (p.movetime != -1.0) {
    t = p.movetime;
    deadline = p.movetime;  // a search of that length, on the interface's clock
  } else {
    const int divisor = std::max(80 - half_moves / 2, 20);
    const bool white = side_to_move == 1;
    const double own_clock = white ? p.wtime : p.btime;
    t = own_clock / divisor + (white ? p.winc : p.binc);
    // Never lose on time: the whole move stays within a safe share of the clock
    // above a reserve of 150 ms. Pipes and the scheduler add a few ms to every
    // move on a busy machine; the reserve pays for them through the last moves
    // of a long sudden-death game, where each move gets its first iteration only.
    deadline = std::min(20 * (t / 3), std::max(0.0, own_clock - CLOCK_RESERVE) / 4);
  }
  return {50, t == -1.0 ? -1.0 : t / 3, std::max(deadline, 0.0)};
}

void go_command(const std::string& line) {
  const i64 arrived = wall_time_us();
  reset_go_params(go_params);
  parse_go_parameters(line, go_params);
  check_go_command(go_params);
  const TimeBudget budget = compute_time_budget(go_params, bitboard.colour_move, key_history.game_keys_last);
  hash_table.next_hash_age();
  iterative_deepening(go_params, budget, arrived);
}
