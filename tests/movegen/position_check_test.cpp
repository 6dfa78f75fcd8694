// The standard mode's whole FEN reader: the side not to move refused when
// in check, by every kind of attacker, the board layer's refusals passed on,
// and every position of the perft suite, its colour mirror and the pinned
// searches accepted and set as the default reader sets it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../support/movegen_support.h"
#include "../support/suite_support.h"
#include "movegen/position_check.h"

using namespace test_support;

namespace {

struct CheckCase {
  const char* fen;
  const char* reason;  // empty: accepted
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.fen; }

class NotToMoveInCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(NotToMoveInCheck, RefusedWithTheKingsSquare) {
  Position pos = from_fen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  const Position before = pos;
  const FenVerdict v = read_playable_fen(pos, GetParam().fen);
  EXPECT_EQ(v.reason, GetParam().reason);
  if (*GetParam().reason) {
    EXPECT_EQ(v.fault, FenFault::NOT_TO_MOVE_IN_CHECK);
    EXPECT_TRUE(same_position(pos.record(), before.record()));
  } else {
    EXPECT_TRUE(v.accepted());
    EXPECT_TRUE(same_position(pos.record(), from_fen(GetParam().fen).record()));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fen, NotToMoveInCheck,
    ::testing::Values(
        CheckCase{"4k3/8/8/8/8/8/8/4RK2 w - - 0 1", "the black king on e8 is in check with White to move"},
        CheckCase{"8/8/8/8/8/3k4/4P3/4K3 w - - 0 1", "the black king on d3 is in check with White to move"},
        CheckCase{"4k3/8/8/8/8/5n2/8/4K3 b - - 0 1", "the white king on e1 is in check with Black to move"},
        CheckCase{"7k/8/8/8/8/8/8/B3K3 w - - 0 1", "the black king on h8 is in check with White to move"},
        CheckCase{"4k3/8/8/8/8/8/8/q3K3 b - - 0 1", "the white king on e1 is in check with Black to move"},
        // Kings side by side: each is in check.
        CheckCase{"8/8/8/3kK3/8/8/8/8 w - - 0 1", "the black king on d5 is in check with White to move"},
        CheckCase{"8/8/8/3kK3/8/8/8/8 b - - 0 1", "the white king on e5 is in check with Black to move"},
        // The side to move may be in check; a blocked line is no check.
        CheckCase{"4k3/8/8/8/8/8/8/4RK2 b - - 0 1", ""}, CheckCase{"7k/6p1/8/8/8/8/8/B3K3 w - - 0 1", ""},
        CheckCase{"4k3/8/8/8/8/3p4/4K3/8 w - - 0 1", ""}));

// The board layer's refusals come first and leave the position as it was.
TEST(PlayableFen, PassesOnTheBoardLayersRefusal) {
  Position pos = from_fen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  const Position before = pos;
  for (const char* fen : {"garbage", "4k3/8/8/8/8/8/8/4R3 w - - 0 1"}) {
    const FenVerdict mine = read_playable_fen(pos, fen);
    Position other;
    const FenVerdict board = read_fen_strict(other, fen);
    EXPECT_EQ(mine.fault, board.fault) << fen;
    EXPECT_EQ(mine.reason, board.reason) << fen;
    EXPECT_TRUE(same_position(pos.record(), before.record())) << fen;
  }
}

// Every position the engine is tested on reads as the default reader reads
// it, the undo stack left as it was; with White's and Black's roles swapped
// too, which puts the en passant squares on rank 3.
TEST(PlayableFen, SameRecordAsTheDefaultReader) {
  std::vector<std::string> fens = perft_suite_fens();
  ASSERT_EQ(fens.size(), 38u);
  const std::vector<std::string> references = reference_fens();
  ASSERT_GE(references.size(), 20u);
  for (std::size_t i = 0, n = fens.size(); i < n; ++i) fens.push_back(mirror_fen(fens[i]));
  fens.insert(fens.end(), references.begin(), references.end());
  for (const std::string& fen : fens) {
    Position pos = from_fen("8/8/8/3kK3/8/8/8/8 w - - 0 1"), want = pos;
    std::memset(pos.record().undo, 0x5a, sizeof pos.record().undo);
    std::memset(want.record().undo, 0x5a, sizeof want.record().undo);
    const FenVerdict v = read_playable_fen(pos, fen);
    EXPECT_TRUE(v.accepted()) << fen << ": " << v.reason;
    read_fen(want, "position fen " + fen);
    EXPECT_TRUE(same_position(pos.record(), want.record())) << fen;
    EXPECT_EQ(0, std::memcmp(pos.record().undo, want.record().undo, sizeof want.record().undo)) << fen;
  }
}

}  // namespace
