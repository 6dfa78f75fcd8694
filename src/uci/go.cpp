// "go": keyword parsing by first occurrence, the limits it names, and the
// limits handed to the search.
#include "uci/go.h"

#include <algorithm>

#include "board/fen_strict.h"
#include "uci/parse.h"
#include "uci/tokens.h"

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

// The clock of the side to move split over the moves left; movestogo, when
// given, may shorten the horizon (the standard mode's reading). Never lose
// on time: the whole move stays within a safe share of the clock above a
// reserve of 150 ms. Pipes and the scheduler add a few ms to every move on a
// busy machine; the reserve pays for them through the last moves of a long
// sudden-death game, where each move gets its first iteration only.
struct ClockBudget {
  double iteration_limit;
  double deadline;
  double move_time;  // the move's share of the clock
};
ClockBudget clock_budget(double own_clock, double increment, u16 half_moves, std::optional<i32> movestogo) {
  int divisor = std::max(MOVES_HORIZON - half_moves / 2, MIN_MOVES_LEFT);
  if (movestogo && *movestogo >= 1) divisor = static_cast<int>(std::min<i64>(divisor, i64{*movestogo} + 1));
  const double t = own_clock / divisor + increment;
  return {t / ITERATION_SHARE,
          std::min(search_params::HARD_LIMIT_FACTOR * (t / ITERATION_SHARE),
                   std::max(0.0, own_clock - CLOCK_RESERVE) / CLOCK_SHARE),
          t};
}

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
    const bool white = side_to_move == WHITE;
    const ClockBudget b = clock_budget(white ? p.wtime : p.btime, white ? p.winc : p.binc, half_moves, std::nullopt);
    t = b.move_time;
    deadline = b.deadline;
  }
  // A time of exactly -1 s reads as none, as a not-given one does.
  if (t != NOT_GIVEN_TIME) limits.iteration_limit = t / ITERATION_SHARE;
  limits.deadline = std::max(deadline, 0.0);
  return limits;
}

namespace {

constexpr std::string_view GO_WORDS[] = {"searchmoves", "ponder", "wtime", "btime", "winc",     "binc",
                                         "movestogo",   "depth",  "nodes", "mate",  "movetime", "infinite"};

bool is_go_word(std::string_view w) {
  for (const std::string_view g : GO_WORDS)
    if (w == g) return true;
  return false;
}

double milliseconds_to_seconds(i32 ms) { return std::max(ms, 0) / 1000.0; }

}  // namespace

StandardGo read_standard_go(std::string_view line) {
  StandardGo go;
  const std::vector<std::string_view> words = split_words(line);
  std::vector<std::string> unused;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string_view w = words[i];
    if (w == "infinite") {
      go.infinite = true;
    } else if (w == "ponder") {
      go.ponder = true;
    } else if (w == "searchmoves") {
      go.searchmoves = true;
      while (i + 1 < words.size() && !is_go_word(words[i + 1])) go.root_moves.emplace_back(words[++i]);
    } else if (is_go_word(w)) {
      std::optional<i32>* field = w == "wtime"       ? &go.wtime
                                  : w == "btime"     ? &go.btime
                                  : w == "winc"      ? &go.winc
                                  : w == "binc"      ? &go.binc
                                  : w == "movestogo" ? &go.movestogo
                                  : w == "depth"     ? &go.depth
                                  : w == "nodes"     ? &go.nodes
                                  : w == "mate"      ? &go.mate
                                                     : &go.movetime;
      if (i + 1 == words.size() || is_go_word(words[i + 1])) {
        unused.push_back(std::string(w) + " without its number");
        continue;
      }
      const std::string_view value = words[++i];
      *field = whole_number(value);
      if (!*field) unused.push_back(std::string(w) + " " + quote_input(value) + ", not a whole number");
    } else {
      unused.push_back(quote_input(w));
    }
  }
  if (!unused.empty()) {
    go.complaint = "go: ignored ";
    for (std::size_t k = 0; k < unused.size(); ++k) go.complaint += (k ? ", " : "") + unused[k];
  }
  return go;
}

SearchLimits standard_limits(const StandardGo& go, Side side_to_move, u16 half_moves, i64 arrived_us,
                             std::string& note) {
  SearchLimits limits;
  limits.arrived_us = arrived_us;
  limits.ponder = go.ponder;
  limits.depth = NO_DEPTH_LIMIT;
  const bool white = side_to_move == WHITE;
  const std::optional<i32> own = white ? go.wtime : go.btime, other = white ? go.btime : go.wtime;
  if (go.nodes) limits.node_limit = static_cast<u64>(std::max(*go.nodes, 1));
  // A depth (or a mate distance) ends the search by itself, as in the
  // default mode: the clocks are not read then.
  if (go.depth) limits.depth = static_cast<u8>(std::clamp<i32>(*go.depth, 1, NO_DEPTH_LIMIT));
  if (go.mate) {
    // A mate in N moves is 2N - 1 plies; the search proves one only with two
    // plies more (its pruning near the horizon hides the last ones), and the
    // deepening ends at the first mate score.
    const i64 plies = std::clamp<i64>(2 * i64{*go.mate} + MATE_SEARCH_EXTRA_PLIES - 1, 1, NO_DEPTH_LIMIT);
    limits.depth = std::min(limits.depth, static_cast<u8>(plies));
  }
  if (go.depth || go.mate) return limits;
  if (go.infinite) {
    limits.stop_at_end_of_input = true;
    return limits;
  }
  if (go.movetime) {
    // "Search exactly x mseconds": no iteration rule, only the deadline less a small reserve.
    const double t = milliseconds_to_seconds(*go.movetime);
    limits.deadline = t - std::min(CLOCK_RESERVE, t * MOVETIME_RESERVE_SHARE);
    limits.soft_time_rule = false;
    return limits;
  }
  if (own) {
    const ClockBudget b = clock_budget(milliseconds_to_seconds(*own),
                                       milliseconds_to_seconds(white ? go.winc.value_or(0) : go.binc.value_or(0)),
                                       half_moves, go.movestogo);
    limits.iteration_limit = b.iteration_limit;
    limits.deadline = b.deadline;
    // A ponder search has done much of its move's work by the ponderhit, in
    // an iteration that began without a limit: from then on it keeps to the
    // move's share of the clock.
    if (go.ponder) limits.ponderhit_deadline = std::min(b.deadline, b.move_time);
    return limits;
  }
  if (go.nodes) return limits;
  if (other) {
    note = std::string("go: no ") + (white ? "wtime" : "btime") + " for the side to move: answering at once";
    limits.deadline = 0;
    return limits;
  }
  if (go.movestogo || go.winc || go.binc)
    note = "go: movestogo and the increments alone are no limit: searching until stop";
  limits.stop_at_end_of_input = true;  // nothing else would end the search
  return limits;
}
