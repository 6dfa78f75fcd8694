// Report texts. Scores turn to the side to move's view; a mate is written as
// the number of half-moves in the reported line.
#include "uci/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "board/move_text.h"
#include "search/search_side.h"

namespace {

void write(const std::string& s) { std::fwrite(s.data(), 1, s.size(), stdout); }

std::string score_text(i32 score, bool white_to_move, u8 length) {
  const i64 v = white_to_move ? score : -static_cast<i64>(score);
  if (!is_mate_score(v)) return " score cp " + std::to_string(v);
  return " score mate " + std::to_string(v > 0 ? static_cast<int>(length) : -static_cast<int>(length));
}

}  // namespace

void Reporter::current_move(Move m, u8 number, u8 depth) {
  write("info currmove " + square_text(move_from(m)) + square_text(move_to(m)) + " currmovenumber " +
        std::to_string(number) + " depth " + std::to_string(depth) + "\n");
  std::fflush(stdout);
}

void Reporter::root_move(Side root_side, const PvLine& line, u64 nodes, u8 depth, i32 score) {
  if (score == last_report_score) {
    write("\n");
    if (depth == last_report_depth) {
      std::fflush(stdout);
      return;
    }
  }
  last_report_score = score;
  last_report_depth = depth;
  std::string s = "info  depth " + std::to_string(depth) + " seldepth " + std::to_string(line.length) +
                  score_text(score, root_side == WHITE, line.length) + " nodes " + std::to_string(nodes);
  if (line.score_move == score || line.score_move == -static_cast<i64>(score)) {
    s += " pv ";
    for (int p = 0; p < line.length; ++p) {
      const Move m = line.moves[p];
      s += square_text(move_from(m)) + square_text(move_to(m)) + promotion_suffix(m) + ' ';
    }
  } else {
    s += "\nERROR LINE \n value = " + std::to_string(score) +
         "\n PV_best_point.score_move = " + std::to_string(line.score_move) + "\n**********************\n  \n";
  }
  write(s + "\n");
  std::fflush(stdout);
}

void Reporter::iteration(const IterationReport& r) {
  const PvLine& line = r.line;
  // Integer division in whole microseconds, so that both builds print the same
  // figure whatever their floating-point unit; 64-bit, so that a long analysis
  // never prints a negative count.
  const u64 us = static_cast<u64>(std::max<long long>(std::llround(r.seconds * 1e6), 1));
  const u64 nps = r.nodes / us * 1000000 + r.nodes % us * 1000000 / us;
  std::string s = "info  nps " + std::to_string(nps) + " depth " + std::to_string(r.depth) + " seldepth " +
                  std::to_string(line.length) + score_text(r.score, r.side_to_move == WHITE, line.length) + " nodes " +
                  std::to_string(r.nodes) + " pv ";
  for (int p = 0; p < line.length; ++p) s += move_text(line.moves[p]) + ' ';
  write(s + "\n");
}

void Reporter::best_move(const Move* move) {
  write("bestmove " + (move ? move_text(*move) : std::string("0000")) + "\n");
}
