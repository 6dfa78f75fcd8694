// Report texts. Scores turn to the side to move's view. The engine's own
// format writes a mate as the number of half-moves in the reported line; the
// standard mode counts moves, as UCI does.
#include "uci/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "board/move_text.h"
#include "search/search_side.h"
#include "uci/clock.h"
#include "uci/params.h"

namespace {

// Widened to 64 bits before the sign turns, since negating the lowest 32-bit score would overflow.
i64 side_view(i32 score, bool white_to_move) { return white_to_move ? score : -static_cast<i64>(score); }

// The sign comes from the turned score, the figure from the line length: a mated side with a line
// of 4 half-moves gets "mate -4".
std::string score_text(i32 score, bool white_to_move, u8 length) {
  const i64 v = side_view(score, white_to_move);
  if (!is_mate_score(v)) return " score cp " + std::to_string(v);
  return " score mate " + std::to_string(v > 0 ? static_cast<int>(length) : -static_cast<int>(length));
}

// Mate in moves: (plies + 1) / 2 for the side that mates, -plies / 2 for the mated side.
std::string standard_score_text(i32 score, bool white_to_move, u8 plies) {
  const i64 v = side_view(score, white_to_move);
  if (!is_mate_score(v)) return " score cp " + std::to_string(v);
  // Integer division: mating in a line of 5 half-moves gives (5 + 1) / 2 = 3, being mated in 4
  // gives -2.
  return " score mate " + std::to_string(v > 0 ? (plies + 1) / 2 : -(plies / 2));
}

// Nodes per second over microseconds, by integer division so that both
// builds print the same figure whatever their floating-point unit.
u64 rate(u64 nodes, u64 us) {
  // A time of zero counts as one microsecond, which keeps the division defined.
  us = std::max<u64>(us, 1);
  // Whole part and remainder are scaled apart, so the full node count is not multiplied by a
  // million before the division, which could overflow. With 2500 nodes in 1000 us: 2 * 1000000 +
  // 500 * 1000000 / 1000 = 2500000.
  return nodes / us * 1000000 + nodes % us * 1000000 / us;
}

}  // namespace

std::string Reporter::standard_figures(u8 depth, i32 score, bool white_to_move, const PvLine& line, u64 nodes,
                                       u8 multipv, const unsigned* hashfull) const {
  // A go time later than the clock reading would wrap to a huge unsigned number, so a negative
  // span becomes 0.
  const u64 us = static_cast<u64>(std::max<i64>(wall_time_us() - go_arrived_us_, 0));
  std::string s = " depth " + std::to_string(depth) + " seldepth " + std::to_string(line.length);
  // Zero means no multipv field, as a null hashfull means no hashfull field; root_move leaves both
  // out.
  if (multipv) s += " multipv " + std::to_string(multipv);
  s += standard_score_text(score, white_to_move, line.length) + " nodes " + std::to_string(nodes) + " nps " +
       std::to_string(rate(nodes, us));
  if (hashfull) s += " hashfull " + std::to_string(*hashfull);
  s += " time " + std::to_string(us / 1000) + " pv";
  for (int p = 0; p < line.length; ++p) s += " " + move_text(line.moves[p]);
  return s;
}

void Reporter::current_move(Move m, u8 number, u8 depth) {
  if (out_.standard_uci()) {
    // Only a search that has run a while says what it is on.
    if (wall_time_us() - go_arrived_us_ < uci_params::CURRMOVE_AFTER_US) return;
    out_.line("info depth " + std::to_string(depth) + " currmove " + move_text(m) + " currmovenumber " +
              std::to_string(number));
    return;
  }
  out_.write("info currmove " + square_text(move_from(m)) + square_text(move_to(m)) + " currmovenumber " +
             std::to_string(number) + " depth " + std::to_string(depth) + "\n");
  std::fflush(stdout);
}

void Reporter::root_move(Side root_side, const PvLine& line, u64 nodes, u8 depth, i32 score) {
  // A new depth with the same score is still reported; only score and depth together suppress the
  // line. In the engine's own format the empty line goes out in both cases.
  if (score == last_report_score) {
    if (!out_.standard_uci()) out_.write("\n");
    if (depth == last_report_depth) {
      std::fflush(stdout);
      return;
    }
  }
  last_report_score = score;
  last_report_depth = depth;
  // The line's score counts as matching with either sign. The cast keeps the negation of the
  // lowest 32-bit score from overflowing.
  const bool line_matches = line.score_move == score || line.score_move == -static_cast<i64>(score);
  if (out_.standard_uci()) {
    if (line_matches) {
      out_.line("info" + standard_figures(depth, score, root_side == WHITE, line, nodes));
    } else {
      out_.message("ERROR LINE value = " + std::to_string(score) +
                   " PV_best_point.score_move = " + std::to_string(line.score_move) + "\n");
    }
    return;
  }
  std::string s = "info  depth " + std::to_string(depth) + " seldepth " + std::to_string(line.length) +
                  score_text(score, root_side == WHITE, line.length) + " nodes " + std::to_string(nodes);
  if (line_matches) {
    s += " pv ";
    for (int p = 0; p < line.length; ++p) {
      const Move m = line.moves[p];
      s += square_text(move_from(m)) + square_text(move_to(m)) + promotion_suffix(m) + ' ';
    }
  } else {
    s += "\nERROR LINE \n value = " + std::to_string(score) +
         "\n PV_best_point.score_move = " + std::to_string(line.score_move) + "\n**********************\n  \n";
  }
  out_.write(s + "\n");
  std::fflush(stdout);
}

void Reporter::iteration(const IterationReport& r, unsigned hashfull) {
  const PvLine& line = r.line;
  const bool white = r.side_to_move == WHITE;
  if (out_.standard_uci()) {
    // The speed here comes from go_nodes and the time since the go line arrived, while the
    // engine's own format below takes the report's nodes and seconds.
    out_.line("info" + standard_figures(r.depth, r.score, white, line, r.go_nodes, r.multipv, &hashfull));
    return;
  }
  // Whole microseconds; 64-bit, so that a long analysis never prints a negative count.
  const u64 us = static_cast<u64>(std::max<long long>(std::llround(r.seconds * 1e6), 1));
  std::string s = "info  nps " + std::to_string(rate(r.nodes, us)) + " depth " + std::to_string(r.depth) +
                  " seldepth " + std::to_string(line.length) + score_text(r.score, white, line.length) + " nodes " +
                  std::to_string(r.nodes) + " pv ";
  for (int p = 0; p < line.length; ++p) s += move_text(line.moves[p]) + ' ';
  out_.write(s + "\n");
}

std::string Reporter::best_move_line(const Move* move, const Move* reply) {
  std::string line = "bestmove " + (move ? move_text(*move) : std::string("0000"));
  // A reply without a move is dropped, so "0000" never carries a ponder move.
  if (move && reply) line += " ponder " + move_text(*reply);
  return line;
}

void Reporter::best_move(const Move* move) { out_.line(best_move_line(move)); }
