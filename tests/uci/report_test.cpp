// Report lines byte for byte: current move, root move with its suppression
// memory, iteration line with 64-bit figures, and bestmove.
#include "uci/report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "child_process.h"
#include "search/search_side.h"
#include "uci/output.h"

namespace {

constexpr Move E2E4 = make_move_word(0, MOVE_SIMPLE, 12, 28, PAWN);
constexpr Move E7E5 = make_move_word(0, MOVE_SIMPLE, 52, 36, PAWN);
constexpr Move G1F3 = make_move_word(0, MOVE_SIMPLE, 6, 21, KNIGHT);
constexpr Move E1G1 = make_move_word(0, MOVE_SHORT_CASTLING, 4, 6, KING);
constexpr Move D4E5 = make_move_word(PAWN, MOVE_CAPTURE, 27, 36, PAWN);
constexpr Move E5D6 = make_move_word(PAWN, MOVE_TAKING_PASSAGE, 36, 43, PAWN);
constexpr Move E7E8Q = make_move_word(0, MOVE_PROMOTION_QUEEN, 52, 60, PAWN);
constexpr Move E7E8N = make_move_word(0, MOVE_PROMOTION_KNIGHT, 52, 60, PAWN);
constexpr Move D7C8R = make_move_word(BISHOP, MOVE_CAPTURE_PROMOTION_ROOK, 51, 58, PAWN);
constexpr Move B2B1B = make_move_word(0, MOVE_PROMOTION_BISHOP, 9, 1, PAWN);

PvLine line_of(std::initializer_list<Move> moves, i32 score) {
  PvLine line{};
  for (Move m : moves) line.moves[line.length++] = m;
  line.score_move = score;
  return line;
}

// Sets the report memory of a reporter, then runs body with it in a child and
// returns what it wrote.
std::string written(const std::function<void(Reporter&)>& body, i32 memory_score = 12345, u8 memory_depth = 99) {
  return run_in_child([&] {
           const Output out;
           Reporter reporter(out);
           reporter.last_report_score = memory_score;
           reporter.last_report_depth = memory_depth;
           body(reporter);
         })
      .output;
}

}  // namespace

TEST(ReportCurrentMove, SquaresOnlyWithNumberAndDepth) {
  EXPECT_EQ(written([&](Reporter& r) {
              r.current_move(E2E4, 1, 1);
              r.current_move(E7E8Q, 17, 12);
            }),
            "info currmove e2e4 currmovenumber 1 depth 1\n"
            "info currmove e7e8 currmovenumber 17 depth 12\n");
}

TEST(ReportRootMove, ScoreFromTheRootSideAndMoveSeparators) {
  const struct {
    Side side;
    PvLine line;
    u64 nodes;
    u8 depth;
    i32 score;
    const char* expected;
  } cases[] = {
      {WHITE, line_of({E2E4, E7E5}, 35), 7, 6, 35, "info  depth 6 seldepth 2 score cp 35 nodes 7 pv e2e4  e7e5  \n"},
      {BLACK, line_of({E7E5, G1F3}, 35), 3, 6, 35, "info  depth 6 seldepth 2 score cp -35 nodes 3 pv e7e5  g1f3  \n"},
      // Castling and captures take two spaces, en passant and promotions one.
      {WHITE, line_of({E1G1, D4E5, E5D6, E7E8Q, D7C8R}, -20), 1, 5, -20,
       "info  depth 5 seldepth 5 score cp -20 nodes 1 pv e1g1  d4e5  e5d6 e7e8q d7c8r \n"},
      // The line's score may be the opposite of the reported one.
      {WHITE, line_of({E2E4}, -40), 2, 3, 40, "info  depth 3 seldepth 1 score cp 40 nodes 2 pv e2e4  \n"},
      {WHITE, line_of({E7E8N, E7E5, E2E4}, 999000), 4, 4, 999000,
       "info  depth 4 seldepth 3 score mate 3 nodes 4 pv e7e8n e7e5  e2e4  \n"},
      {BLACK, line_of({B2B1B, E7E5, E2E4}, 999000), 4, 4, 999000,
       "info  depth 4 seldepth 3 score mate -3 nodes 4 pv b2b1b e7e5  e2e4  \n"},
      {WHITE, line_of({E2E4}, 900000), 1, 2, 900000, "info  depth 2 seldepth 1 score cp 900000 nodes 1 pv e2e4  \n"},
      {WHITE, line_of({E2E4}, -900000), 1, 2, -900000, "info  depth 2 seldepth 1 score cp -900000 nodes 1 pv e2e4  \n"},
      {WHITE, line_of({E2E4}, 900001), 1, 2, 900001, "info  depth 2 seldepth 1 score mate 1 nodes 1 pv e2e4  \n"},
      {WHITE, line_of({E2E4}, 5), 5000000000ULL, 9, 5,
       "info  depth 9 seldepth 1 score cp 5 nodes 5000000000 pv e2e4  \n"},
      // A line whose score is neither the score nor its opposite.
      {WHITE, line_of({E2E4}, 20), 5, 3, 10,
       "info  depth 3 seldepth 1 score cp 10 nodes 5\nERROR LINE \n value = 10\n "
       "PV_best_point.score_move = 20\n"
       "**********************\n  \n\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(written([&](Reporter& r) { r.root_move(c.side, c.line, c.nodes, c.depth, c.score); }), c.expected)
        << c.expected;
  }
}

TEST(ReportRootMove, RepeatedScoreIsSuppressed) {
  const PvLine line = line_of({E2E4, E7E5}, 35);
  const std::string full6 = "info  depth 6 seldepth 2 score cp 35 nodes 1 pv e2e4  e7e5  \n";
  std::string out = written([&](Reporter& r) {
    r.root_move(WHITE, line, 1, 6, 35);  // new score: the full line
    r.root_move(WHITE, line, 1, 6, 35);  // same score and depth: only a line end
    r.root_move(WHITE, line, 1, 7, 35);  // same score, new depth: a line end, then the line
    r.root_move(WHITE, line, 1, 7, 35);
  });
  EXPECT_EQ(out, full6 + "\n" + "\n" + "info  depth 7 seldepth 2 score cp 35 nodes 1 pv e2e4  e7e5  \n" + "\n");

  // The memory is the score passed, whatever the side: Black's 35 is "cp -35"
  // and still matches a remembered 35.
  out = written([&](Reporter& r) { r.root_move(BLACK, line, 1, 6, 35); }, 35, 6);
  EXPECT_EQ(out, "\n");
  // A new score at the remembered depth is written in full with no blank line.
  out = written([&](Reporter& r) { r.root_move(WHITE, line_of({E2E4, E7E5}, 36), 1, 6, 36); }, 35, 6);
  EXPECT_EQ(out, "info  depth 6 seldepth 2 score cp 36 nodes 1 pv e2e4  e7e5  \n");
  // Initial memory (0, 0): a first score of 0 writes the blank line first.
  out = written([&](Reporter& r) { r.root_move(WHITE, line_of({E2E4}, 0), 1, 1, 0); }, 0, 0);
  // A new reporter starts from that memory.
  const Output plain;
  const Reporter fresh(plain);
  EXPECT_EQ(fresh.last_report_score, 0);
  EXPECT_EQ(fresh.last_report_depth, 0);
  EXPECT_EQ(out, "\ninfo  depth 1 seldepth 1 score cp 0 nodes 1 pv e2e4  \n");
}

TEST(ReportIteration, LineTextsAndMateResult) {
  const struct {
    Side side_to_move;
    PvLine line;
    u8 depth;
    i32 score;
    u64 nodes;
    double seconds;
    const char* expected;
    bool mate;
  } cases[] = {
      {WHITE, line_of({E2E4, E7E5}, 35), 6, 35, 700, 0.5,
       "info  nps 1400 depth 6 seldepth 2 score cp 35 nodes 700 pv e2e4 e7e5 \n", false},
      {BLACK, line_of({E7E5, E2E4}, 35), 6, 35, 10, 3.0,
       "info  nps 3 depth 6 seldepth 2 score cp -35 nodes 10 pv e7e5 e2e4 \n", false},
      {WHITE, line_of({E7E8Q, E7E5, D7C8R}, 999000), 3, 999000, 20, 0.25,
       "info  nps 80 depth 3 seldepth 3 score mate 3 nodes 20 pv e7e8q e7e5 d7c8r \n", true},
      {BLACK, line_of({E7E8N, E5D6, E1G1}, 999000), 3, 999000, 20, 0.25,
       "info  nps 80 depth 3 seldepth 3 score mate -3 nodes 20 pv e7e8n e5d6 e1g1 \n", true},
      {WHITE, line_of({D4E5}, 900000), 2, 900000, 1, 0.5,
       "info  nps 2 depth 2 seldepth 1 score cp 900000 nodes 1 pv d4e5 \n", false},
      // A mated or stalemated root: an empty line.
      {WHITE, line_of({}, -1000000), 1, -1000000, 0, 0.01, "info  nps 0 depth 1 seldepth 0 score mate 0 nodes 0 pv \n",
       true},
      {BLACK, line_of({}, 0), 3, 0, 0, 0.01, "info  nps 0 depth 3 seldepth 0 score cp 0 nodes 0 pv \n", false},
      // Beyond 2^31 and 2^32: 64-bit figures, never negative.
      {WHITE, line_of({E2E4}, 7), 30, 7, 5000000000ULL, 2.0,
       "info  nps 2500000000 depth 30 seldepth 1 score cp 7 nodes 5000000000 pv e2e4 \n", false},
      {WHITE, line_of({E2E4}, 7), 30, 7, 3000000000ULL, 0.25,
       "info  nps 12000000000 depth 30 seldepth 1 score cp 7 nodes 3000000000 pv e2e4 \n", false},
  };
  for (const auto& c : cases) {
    const std::string out = written([&](Reporter& r) {
      r.iteration({c.depth, c.score, c.side_to_move, c.nodes, c.seconds, c.line}, 0);
    });
    EXPECT_EQ(out, c.expected);
    // The driver ends its deepening on a mate score.
    EXPECT_EQ(is_mate_score(c.score), c.mate) << c.expected;
  }
}

// The quotient is truncated, so it must be the correctly rounded double in
// every build: nodes / 0.01 computed with x87 excess precision (the 32-bit
// build without SSE arithmetic) falls just below the integer and prints 99.
TEST(ReportIteration, NpsAtTheTimeFloorIsTheSameInEveryBuild) {
  for (const auto& [nodes, nps] :
       {std::pair<u64, const char*>{1, "100"}, {20, "2000"}, {3000000000ULL, "300000000000"}}) {
    const PvLine line = line_of({}, 0);
    const std::string out = written([&](Reporter& r) { r.iteration({1, 0, WHITE, nodes, 0.01, line}, 0); });
    EXPECT_EQ(out.substr(0, out.find(" depth")), std::string("info  nps ") + nps);
  }
}

TEST(ReportBestMove, MoveTextOrTheNullMove) {
  const Move moves[] = {E2E4, E7E8Q, E7E8N, D7C8R, E5D6, E1G1};
  std::string out = written([&](Reporter& r) {
    for (const Move& m : moves) r.best_move(&m);
    r.best_move(nullptr);
  });
  EXPECT_EQ(out,
            "bestmove e2e4\nbestmove e7e8q\nbestmove e7e8n\nbestmove d7c8r\nbestmove "
            "e5d6\nbestmove e1g1\n"
            "bestmove 0000\n");
}
