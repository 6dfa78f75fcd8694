// The FEN reader: fixed character positions, and the guarded cases (short
// lines, oversized boards, rights and en passant fields that cannot be true).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../support/board_support.h"
#include "board/fen.h"

using namespace test_support;

namespace {

// The record the reader fills, as a "position fen" line gives it.
Bitboard board{};
// Returns the shared record by reference, so a test can also write into it, as the oversized board
// test does with the undo stack.
Bitboard& record() { return board; }
// The record is not cleared first: the line is read over whatever the previous one left, so an
// expected 0 also shows that the reader resets that field.
void run(const std::string& line) { read_fen(board, line); }
// Returns a copy, which later calls of run leave alone; record() would follow them.
Bitboard position_after(const std::string& line) {
  run(line);
  return record();
}

// There is no SetUp, so the record carries over from test to test and each test must run its own
// line before it checks anything.
class FenReader : public ::testing::Test {};

// ------------------------------------------------------------- FEN fields

TEST_F(FenReader, EmptyCastlingField) {
  // Kings and rooks all stand at home, so only the "-" can account for the empty rights.
  run("position fen r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1");
  EXPECT_EQ(rights(record()), "");
}

TEST_F(FenReader, TwoKingsInTheCorners) {
  run("position fen 8/8/8/8/8/8/8/K6k w - - 0 1");
  // Bit 0 is a1 and bit 7 is h1, and the last row of the FEN fills the lowest byte: 0x01 | 0x80 =
  // 0x81.
  EXPECT_EQ(record().all_piece, 0x81u);
  EXPECT_EQ(record().white_piece[KING], 0x01u);
  EXPECT_EQ(record().black_piece[KING], 0x80u);
  EXPECT_EQ(record().colour_move, 1);
}

TEST_F(FenReader, SideLetter) {
  EXPECT_EQ(position_after("position fen 4k3/8/8/8/8/8/8/4K3 b - - 0 1").colour_move, 0);
  // Any letter other than w gives Black the move; an unknown one is not an error here.
  EXPECT_EQ(position_after("position fen 4k3/8/8/8/8/8/8/4K3 x - - 0 1").colour_move, 0);
  // Surplus blanks before the side letter are skipped, unlike those after it.
  EXPECT_EQ(position_after("position fen 4k3/8/8/8/8/8/8/4K3   w - - 0 1").colour_move, 1);
}

// Only one space is skipped after the side letter: with two, the castling
// field stands where the en passant field is read.
TEST_F(FenReader, TwoSpacesAfterTheSideLetter) {
  // The rights would all hold on this board, so losing them shows that KQkq was not read as the
  // castling field. Read as an en passant square it means nothing and is dropped.
  run("position fen r3k2r/8/8/8/8/8/8/R3K2R w  KQkq - 0 1");
  EXPECT_EQ(rights(record()), "");
  EXPECT_EQ(record().taking_passage_yes, 0);
  // The same shift makes d6 land where the en passant field is read, and it is accepted: file 3
  // and rank 5, both counted from 0.
  run("position fen 4k3/8/8/3pP3/8/8/8/4K3 w  d6 - 0 1");
  EXPECT_EQ(record().taking_passage_yes, 1);
  EXPECT_EQ(record().taking_passage_x, 3);
  EXPECT_EQ(record().taking_passage_y, 5);
}

TEST_F(FenReader, UnknownBoardCharacterCountsAsOneSquare) {
  run("position fen 4k3/8/8/8/8/8/8/x3K3 w - - 0 1");
  // The x uses up a1 and the 3 skips b1 to d1, so the king lands on e1, square 4. Were x ignored,
  // it would stand on d1, square 3.
  EXPECT_EQ(record().white_piece[KING], square_bit[4]);
  EXPECT_EQ(record().all_piece, square_bit[4] | square_bit[60]);
}

// ----------------------------------------------- rights that cannot be true

struct RightsCase {
  const char* fen;
  // Listed in the order KQkq whatever the order in the field: "qkQK" is expected back as "KQkq".
  const char* kept;
};

// GoogleTest finds this overload through the argument's type and names a failing case by its FEN
// instead of dumping the struct's bytes.
void PrintTo(const RightsCase& c, std::ostream* os) { *os << c.fen; }

// FenReader already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class CastlingRights : public FenReader, public ::testing::WithParamInterface<RightsCase> {};

TEST_P(CastlingRights, KeptOnlyWithKingAndRookAtHome) {
  run(std::string("position fen ") + GetParam().fen);
  EXPECT_EQ(rights(record()), GetParam().kept);
}

// A right needs its own colour's king and rook on their home squares. With the king on d1 both
// white rights go and "kq" stays; a black rook on a1 costs White only Q.
INSTANTIATE_TEST_SUITE_P(Fen, CastlingRights,
                         ::testing::Values(RightsCase{"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "KQkq"},
                                           RightsCase{"r3k2r/8/8/8/8/8/8/R3K2R w qkQK - 0 1", "KQkq"},
                                           RightsCase{"r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", "Kq"},
                                           RightsCase{"r3k2r/8/8/8/8/8/8/R2K3R w KQkq - 0 1", "kq"},
                                           RightsCase{"r3k2r/8/8/8/8/8/8/4K2R w KQkq - 0 1", "Kkq"},
                                           RightsCase{"r3k2r/8/8/8/8/8/8/r3K2R w KQkq - 0 1", "Kkq"},
                                           RightsCase{"r3k2r/8/8/8/8/8/8/R3K2N w KQkq - 0 1", "Qkq"},
                                           RightsCase{"r3k2b/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "KQq"},
                                           RightsCase{"R3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "KQk"},
                                           RightsCase{"r4k1r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "KQ"},
                                           RightsCase{"8/8/8/8/8/8/8/8 w KQkq - 0 1", ""},
                                           // A second king: castling would start from it.
                                           RightsCase{"r3k2r/8/8/8/1k6/8/8/R3K2R w KQkq - 0 1", "KQ"},
                                           RightsCase{"r3k2r/8/8/8/6K1/8/8/R3K2R w KQkq - 0 1", "kq"}));

struct PassantCase {
  const char* fen;
  // File and rank count from 0, so d3 is 3, 2. A refused field expects all three to be 0.
  u8 yes, x, y;
};

void PrintTo(const PassantCase& c, std::ostream* os) { *os << c.fen; }

class PassantField : public FenReader, public ::testing::WithParamInterface<PassantCase> {};

TEST_P(PassantField, TakenOnlyWhenThePawnStandsBeyond) {
  run(std::string("position fen ") + GetParam().fen);
  EXPECT_EQ(record().taking_passage_yes, GetParam().yes);
  // Checked for refused fields too: an earlier case may have left 3 and 5 in the shared record.
  EXPECT_EQ(record().taking_passage_x, GetParam().x);
  EXPECT_EQ(record().taking_passage_y, GetParam().y);
}

// For White to move, d6 needs a black pawn on d5 and an empty d6. The refused cases break one
// condition each: no pawn, a pawn of the wrong colour, the wrong side to move, an unreadable
// square or an occupied target.
INSTANTIATE_TEST_SUITE_P(Fen, PassantField,
                         ::testing::Values(PassantCase{"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", 1, 3, 5},
                                           PassantCase{"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", 1, 3, 2},
                                           PassantCase{"4k3/8/8/4P3/8/8/8/4K3 w - d6 0 1", 0, 0, 0},
                                           PassantCase{"4k3/8/8/3PP3/8/8/8/4K3 w - d6 0 1", 0, 0, 0},
                                           PassantCase{"4k3/8/8/3pP3/8/8/8/4K3 b - d6 0 1", 0, 0, 0},
                                           PassantCase{"4k3/8/8/8/3Pp3/8/8/4K3 w - d3 0 1", 0, 0, 0},
                                           PassantCase{"4k3/8/8/3pP3/8/8/8/4K3 w - z9 0 1", 0, 0, 0},
                                           PassantCase{"4k3/8/8/3pP3/8/8/8/4K3 w - d 0 1", 0, 0, 0},
                                           PassantCase{"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", 0, 0, 0},
                                           // An occupied target: the capture would put two men on it.
                                           PassantCase{"4k3/8/3N4/3pP3/8/8/8/4K3 w - d6 0 1", 0, 0, 0},
                                           PassantCase{"4k3/8/8/8/2Pp4/2P5/8/4K3 b - c3 0 1", 0, 0, 0}));

// ----------------------------------------------------- malformed lines

// Every prefix of a full line is read without running past its end.
TEST_F(FenReader, LineEndingInsideTheFen) {
  const std::string full = "position fen r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1";
  run(full);
  const Bitboard whole = record();
  // Length 12 is "position fen" alone, without the blank that comes before the board.
  for (std::size_t n = 12; n <= full.size(); ++n) {
    run(full.substr(0, n));
    EXPECT_TRUE(consistent(record())) << n;
    // A shortened line may lack pieces, but it must not put one where the full line has none.
    EXPECT_EQ(record().all_piece & ~whole.all_piece, 0u) << n;
  }
  run("position fen");
  EXPECT_EQ(record().all_piece, 0u);
  EXPECT_EQ(record().colour_move, 0);
  run("position fen r3k2r/8/8/8/8/8/8/R3K2R");
  // Squares 35 and 36 are d5 and e5, the two pawns this shorter board leaves out.
  EXPECT_EQ(record().all_piece, whole.all_piece & ~(square_bit[35] | square_bit[36]));
  EXPECT_EQ(record().colour_move, 0);
  EXPECT_EQ(rights(record()), "");
  // The line stops inside the castling field; the letters already read still count.
  run("position fen r3k2r/8/8/3pP3/8/8/8/R3K2R w KQ");
  EXPECT_EQ(record().colour_move, 1);
  EXPECT_EQ(rights(record()), "KQ");
  EXPECT_EQ(record().taking_passage_yes, 0);
}

// Surplus squares and rows are dropped; nothing lands outside the board.
TEST_F(FenReader, OversizedBoardField) {
  const Bitboard want = position_after("position fen 4k3/8/8/8/8/8/PPPPPPPP/4K3 w - - 0 1");
  // The pattern makes a stray write into the undo stack visible. It is set after want was copied,
  // so the stack is compared with guard instead.
  std::memset(record().undo, 0x5a, sizeof record().undo);
  const Bitboard guard = record();
  // In turn: too many pawns in a row, pieces after a full last row, two extra rows, a run of
  // slashes before a piece, and a run of 8s that pushes the queen far beyond its row.
  for (const char* line :
       {"position fen 4k3/8/8/8/8/8/PPPPPPPPPP/4K3 w - - 0 1",
        "position fen 4k3/8/8/8/8/8/PPPPPPPP/4K3NNNNNNNNNNNN w - - 0 1",
        "position fen 4k3/8/8/8/8/8/PPPPPPPP/4K3/QQQQQQQQ/qqqqqqqq w - - 0 1",
        "position fen 4k3/8/8/8/8/8/PPPPPPPP/4K3////////////////Q w - - 0 1",
        "position fen 4k3/88888888888888888888888888888888888888888888Q/8/8/8/8/PPPPPPPP/4K3 w - - 0 1"}) {
    run(line);
    EXPECT_TRUE(same_position(record(), want)) << line;
    EXPECT_EQ(0, std::memcmp(record().undo, guard.undo, sizeof guard.undo)) << line;
  }
}

}  // namespace
