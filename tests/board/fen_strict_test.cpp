// The standard mode's FEN reader, board layer: each unreadable field and
// each rule of the board refused with its reason and the position left as it
// was; an accepted FEN, whatever blanks stand between its fields, set as the
// default reader sets it from single blanks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../support/board_support.h"
#include "board/fen_strict.h"

using namespace test_support;

namespace {

const std::string START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

// A position with something in every field and a filled undo stack, to see
// that a refusal touches nothing and an acceptance keeps the stack.
Position filled() {
  Position pos = from_fen("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1");
  std::memset(pos.record().undo, 0x5a, sizeof pos.record().undo);
  return pos;
}

::testing::AssertionResult same_record(const Position& a, const Position& b) {
  if (!same_position(a.record(), b.record())) return ::testing::AssertionFailure() << "the records differ";
  if (std::memcmp(a.record().undo, b.record().undo, sizeof a.record().undo))
    return ::testing::AssertionFailure() << "the undo stacks differ";
  return ::testing::AssertionSuccess();
}

// ------------------------------------------------------------- refusals

struct Refusal {
  std::string fen;
  FenFault fault;
  std::string reason;
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << '"' << r.fen << '"'; }

class StrictFenRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(StrictFenRefusal, NamesTheFaultAndLeavesThePosition) {
  Position pos = filled();
  const Position before = pos;
  const FenVerdict v = read_fen_strict(pos, GetParam().fen);
  EXPECT_EQ(v.fault, GetParam().fault);
  EXPECT_EQ(v.reason, GetParam().reason);
  EXPECT_FALSE(v.accepted());
  EXPECT_TRUE(same_record(pos, before));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, StrictFenRefusal,
    ::testing::Values(
        Refusal{"", FenFault::MISSING_FIELD, "the FEN is empty"},
        Refusal{" \t ", FenFault::MISSING_FIELD, "the FEN is empty"},
        // The board alone: the default reader gives Black the move.
        Refusal{START, FenFault::MISSING_FIELD, "the FEN has no side to move"},
        Refusal{START + " w", FenFault::MISSING_FIELD, "the FEN has no castling field"},
        Refusal{START + " w KQkq", FenFault::MISSING_FIELD, "the FEN has no en passant field"},
        Refusal{START + " w KQkq - 0 1 e2e4", FenFault::EXTRA_FIELD, "text after the move number: 'e2e4'"},
        // "position fen garbage": the board is read before the missing fields count.
        Refusal{"garbage", FenFault::BOARD, "the board 'garbage' has 1 rank, not 8"},
        Refusal{"rnbqkbnr/pppppppp/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", FenFault::BOARD,
                "the board 'rnbqkbnr/pppppppp/8/8/8/PPPPPPPP/RNBQKBNR' has 7 ranks, not 8"},
        Refusal{START + "/ w KQkq - 0 1", FenFault::BOARD,
                "the board 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/' has 9 ranks, not 8"},
        Refusal{"rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", FenFault::BOARD,
                "rank 7 of the board 'ppppppppp' has 9 squares, not 8"},
        Refusal{"rnbqkbnr/pppppppp/7/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", FenFault::BOARD,
                "rank 6 of the board '7' has 7 squares, not 8"},
        Refusal{"rnbqkbnr/pppppppp//8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", FenFault::BOARD,
                "rank 6 of the board '' has 0 squares, not 8"},
        Refusal{"rnbqkbnr/pppppppp/8/8/4x3/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", FenFault::BOARD,
                "rank 4 of the board holds 'x', neither a piece letter nor a digit 1 to 8"},
        Refusal{"rnbqkbnr/pppppppp/8/8/9/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", FenFault::BOARD,
                "rank 4 of the board holds '9', neither a piece letter nor a digit 1 to 8"},
        Refusal{"rnbqkbnr/pppppppp/8/8/08/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", FenFault::BOARD,
                "rank 4 of the board holds '0', neither a piece letter nor a digit 1 to 8"},
        // The quote of a long or binary field stays one short printable line.
        Refusal{std::string(70, '/') + "\x01 w - - 0 1", FenFault::BOARD,
                "the board '" + std::string(64, '/') + "...' has 71 ranks, not 8"},
        Refusal{"8/8/8/8/8/8/8/4K2\x01 w - - 0 1", FenFault::BOARD,
                "rank 1 of the board holds '?', neither a piece letter nor a digit 1 to 8"},
        Refusal{START + " W KQkq - 0 1", FenFault::SIDE, "the side to move 'W' is neither w nor b"},
        Refusal{START + " white KQkq - 0 1", FenFault::SIDE, "the side to move 'white' is neither w nor b"},
        Refusal{START + " w KQkqK - 0 1", FenFault::CASTLING,
                "the castling field 'KQkqK' is neither - nor a set of the letters KQkq"},
        Refusal{START + " w HAha - 0 1", FenFault::CASTLING,
                "the castling field 'HAha' is neither - nor a set of the letters KQkq"},
        Refusal{START + " w KQ- - 0 1", FenFault::CASTLING,
                "the castling field 'KQ-' is neither - nor a set of the letters KQkq"},
        Refusal{START + " w KQkq e3 0 1", FenFault::EN_PASSANT,
                "the en passant square e3 is not on rank 6 (White to move)"},
        Refusal{START + " b KQkq e6 0 1", FenFault::EN_PASSANT,
                "the en passant square e6 is not on rank 3 (Black to move)"},
        Refusal{START + " w KQkq z6 0 1", FenFault::EN_PASSANT, "the en passant field 'z6' is neither - nor a square"},
        Refusal{START + " w KQkq e 0 1", FenFault::EN_PASSANT, "the en passant field 'e' is neither - nor a square"},
        Refusal{START + " w KQkq E6 0 1", FenFault::EN_PASSANT, "the en passant field 'E6' is neither - nor a square"},
        Refusal{START + " w KQkq - -1 1", FenFault::CLOCK, "the halfmove clock '-1' is not a whole number"},
        Refusal{START + " w KQkq - 0 x", FenFault::CLOCK, "the move number 'x' is not a whole number"},
        Refusal{START + " w KQkq - 0 1.5", FenFault::CLOCK, "the move number '1.5' is not a whole number"},
        // The first fault in field order is the one named.
        Refusal{START + " x KQkq z9 y", FenFault::SIDE, "the side to move 'x' is neither w nor b"}));

INSTANTIATE_TEST_SUITE_P(
    Board, StrictFenRefusal,
    ::testing::Values(
        Refusal{"8/8/8/8/8/8/8/8 w - - 0 1", FenFault::KING_COUNT, "no white king"},
        Refusal{"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1BNR w kq - 0 1", FenFault::KING_COUNT, "no white king"},
        Refusal{"rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQ - 0 1", FenFault::KING_COUNT, "no black king"},
        Refusal{"4k3/8/8/8/8/8/8/3KK3 w - - 0 1", FenFault::KING_COUNT, "2 white kings, not one"},
        Refusal{"k1k1k3/8/8/8/8/8/8/4K3 b - - 0 1", FenFault::KING_COUNT, "3 black kings, not one"},
        Refusal{"4k3/8/8/8/8/8/8/P3K3 w - - 0 1", FenFault::PAWN_ON_EDGE_RANK, "a white pawn on a1"},
        Refusal{"4k2P/8/8/8/8/8/8/4K3 b - - 0 1", FenFault::PAWN_ON_EDGE_RANK, "a white pawn on h8"},
        Refusal{"4k3/8/8/8/8/8/8/4K2p w - - 0 1", FenFault::PAWN_ON_EDGE_RANK, "a black pawn on h1"},
        Refusal{"p3k3/8/8/8/8/8/8/4K3 w - - 0 1", FenFault::PAWN_ON_EDGE_RANK, "a black pawn on a8"},
        // Seventeen pieces of a colour, no pawn on an edge rank.
        Refusal{"4k3/8/8/8/NNNNNNNN/PPPPPPPP/8/4K3 w - - 0 1", FenFault::TOO_MANY_PIECES,
                "17 white pieces, more than 16"},
        Refusal{"rnbqkbnr/pppppppp/n7/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", FenFault::TOO_MANY_PIECES,
                "17 black pieces, more than 16"},
        // The king rule comes first, then the pawns, then the count.
        Refusal{"4k3/8/8/8/NNNNNNNN/PPPPPPPP/8/P7 w - - 0 1", FenFault::KING_COUNT, "no white king"},
        Refusal{"4k3/8/8/8/NNNNNNNN/PPPPPPPP/8/P3K3 w - - 0 1", FenFault::PAWN_ON_EDGE_RANK, "a white pawn on a1"}));

// ------------------------------------------------------------- acceptance

struct Acceptance {
  std::string fen;   // as the strict reader gets it
  std::string line;  // the same position as a single-blank "position fen" line
};

void PrintTo(const Acceptance& a, std::ostream* os) { *os << '"' << a.fen << '"'; }

class StrictFenAcceptance : public ::testing::TestWithParam<Acceptance> {};

TEST_P(StrictFenAcceptance, SetsTheRecordAsTheDefaultReader) {
  Position pos = filled(), want = filled();
  const FenVerdict v = read_fen_strict(pos, GetParam().fen);
  EXPECT_TRUE(v.accepted()) << v.reason;
  EXPECT_EQ(v.reason, "");
  read_fen(want, GetParam().line);
  EXPECT_TRUE(same_record(pos, want));
}

INSTANTIATE_TEST_SUITE_P(
    Fen, StrictFenAcceptance,
    ::testing::Values(
        Acceptance{START + " w KQkq - 0 1", "position fen " + START + " w KQkq - 0 1"},
        // Any run of blanks and tabs, leading and trailing ones too.
        Acceptance{"\t " + START + " \t w  KQkq\t-   0 1 \t", "position fen " + START + " w KQkq - 0 1"},
        // The clocks may be left out, both or the move number alone, and any
        // whole number stands.
        Acceptance{START + " w KQkq -", "position fen " + START + " w KQkq - 0 1"},
        Acceptance{START + " w KQkq - 7", "position fen " + START + " w KQkq - 7 1"},
        Acceptance{START + " w KQkq - 0 99999999999999999999", "position fen " + START + " w KQkq - 0 1"},
        // A run of digits adds up.
        Acceptance{"rnbqkbnr/pppppppp/44/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1",
                   "position fen " + START + " b KQkq - 0 1"},
        // Rights in any order; rights without their king or rook dropped.
        Acceptance{"r3k2r/8/8/8/8/8/8/R3K2R w qkQK - 0 1", "position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"},
        Acceptance{"r3k2r/8/8/8/8/8/8/R2K3R w KQkq - 0 1", "position fen r3k2r/8/8/8/8/8/8/R2K3R w kq - 0 1"},
        Acceptance{"1r2k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "position fen 1r2k2r/8/8/8/8/8/8/R3K2R b KQk - 0 1"},
        // En passant kept when a capture can use it, dropped when none can.
        Acceptance{"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "position fen 4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1"},
        Acceptance{"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", "position fen 4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1"},
        Acceptance{"4k3/8/8/4P3/8/8/8/4K3 w - d6 0 1", "position fen 4k3/8/8/4P3/8/8/8/4K3 w - - 0 1"},
        Acceptance{"4k3/8/3N4/3pP3/8/8/8/4K3 w - d6 0 1", "position fen 4k3/8/3N4/3pP3/8/8/8/4K3 w - - 0 1"},
        // Sixteen pieces a side is the most, and a lone king the least.
        Acceptance{"4k3/8/8/8/NNNNNNN1/PPPPPPPP/8/4K3 w - - 0 1",
                   "position fen 4k3/8/8/8/NNNNNNN1/PPPPPPPP/8/4K3 w - - 0 1"},
        Acceptance{"K7/8/8/8/8/8/8/7k b - - 0 1", "position fen K7/8/8/8/8/8/8/7k b - - 0 1"},
        // The side not to move in check is the attack test's to refuse
        // (movegen/position_check.h), not this layer's.
        Acceptance{"4k3/8/8/8/8/8/8/4RK2 w - - 0 1", "position fen 4k3/8/8/8/8/8/8/4RK2 w - - 0 1"}));

}  // namespace
