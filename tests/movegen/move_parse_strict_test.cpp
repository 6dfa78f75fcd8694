// The standard mode's move reader: a table of words with their verdicts
// (syntax, legality in full, the promotion letter), the reasons as messages
// write them, and agreement with the default reader and the legality oracle
// on every generated move of the perft suite.
#include <gtest/gtest.h>

#include <string>

#include "../support/movegen_support.h"
#include "../support/suite_support.h"
#include "movegen/move_parse.h"
#include "movegen/move_parse_strict.h"

using namespace test_support;

namespace {

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const PROMOTION = "1r5k/P7/8/8/8/8/8/K7 w - - 0 1";
const char* const CASTLING = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";

struct WordCase {
  const char* fen;  // read by the default reader
  const char* word;
  MoveFault fault;
  const char* move;  // the move found, as move_text writes it
  u32 kind;          // its kind
};

WordCase good(const char* fen, const char* word, const char* move, u32 kind) {
  return {fen, word, MoveFault::NONE, move, kind};
}
WordCase bad(const char* fen, const char* word, MoveFault fault) { return {fen, word, fault, "", 0}; }

void PrintTo(const WordCase& c, std::ostream* os) { *os << c.word << " in " << c.fen; }

class StrictMoveWord : public ::testing::TestWithParam<WordCase> {};

TEST_P(StrictMoveWord, Verdict) {
  const WordCase& c = GetParam();
  const MoveReading r = read_move_strict(from_fen(c.fen), c.word);
  EXPECT_EQ(r.fault, c.fault);
  if (c.fault == MoveFault::NONE) {
    EXPECT_EQ(move_text(r.move), c.move);
    EXPECT_EQ(move_kind(r.move), c.kind);
  } else {
    EXPECT_EQ(r.move, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Syntax, StrictMoveWord,
    ::testing::Values(good(START, "e2e4", "e2e4", MOVE_SIMPLE), bad(START, "O-O", MoveFault::UNREADABLE),
                      bad(START, "", MoveFault::UNREADABLE), bad(START, "E2E4", MoveFault::UNREADABLE),
                      bad(START, "e2e", MoveFault::UNREADABLE), bad(START, "e2e4e2", MoveFault::UNREADABLE),
                      bad(START, "e9e4", MoveFault::UNREADABLE), bad(START, "i2e4", MoveFault::UNREADABLE),
                      bad(START, "e2-e4", MoveFault::UNREADABLE),
                      // The null move of UCI is no move of a position's list.
                      bad(START, "0000", MoveFault::UNREADABLE),
                      // A fifth character that names no promotion piece.
                      bad(START, "e2e4k", MoveFault::UNREADABLE), bad(START, "e2e4+", MoveFault::UNREADABLE),
                      bad(PROMOTION, "a7a8k", MoveFault::UNREADABLE), bad(PROMOTION, "a7a8p", MoveFault::UNREADABLE)));

INSTANTIATE_TEST_SUITE_P(
    Legality, StrictMoveWord,
    ::testing::Values(bad(START, "e2e5", MoveFault::ILLEGAL), bad(START, "e7e5", MoveFault::ILLEGAL),
                      bad(START, "e2e2", MoveFault::ILLEGAL), bad(START, "e1g1", MoveFault::ILLEGAL),
                      // A king capture, in a position only the default reader takes.
                      bad("4k3/8/8/8/8/8/8/4R1K1 w - - 0 1", "e1e8", MoveFault::ILLEGAL),
                      good("4k3/8/8/8/8/8/8/4R1K1 w - - 0 1", "e1e7", "e1e7", MOVE_SIMPLE),
                      // A pinned piece, a king stepping into check, a move that leaves a check.
                      bad("4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", "e2d3", MoveFault::ILLEGAL),
                      bad("4k3/4r3/8/8/8/8/8/3K4 w - - 0 1", "d1e1", MoveFault::ILLEGAL),
                      good("4k3/4r3/8/8/8/8/8/3K4 w - - 0 1", "d1c1", "d1c1", MOVE_SIMPLE),
                      bad("4k3/4r3/8/8/8/8/P7/4K3 w - - 0 1", "a2a3", MoveFault::ILLEGAL),
                      good("4k3/4r3/8/8/8/8/P7/4K3 w - - 0 1", "e1d1", "e1d1", MOVE_SIMPLE),
                      // Castling both ways and for Black; not through an attacked square.
                      good(CASTLING, "e1g1", "e1g1", MOVE_SHORT_CASTLING),
                      good(CASTLING, "e1c1", "e1c1", MOVE_LONG_CASTLING),
                      good("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", "e8g8", MOVE_SHORT_CASTLING),
                      bad("r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1", "e1g1", MoveFault::ILLEGAL),
                      good("r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1", "e1c1", "e1c1", MOVE_LONG_CASTLING),
                      // En passant, and one that would bare the king along the rank.
                      good("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "e5d6", MOVE_TAKING_PASSAGE),
                      good("4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", "e4d3", "e4d3", MOVE_TAKING_PASSAGE),
                      bad("8/8/8/KPp4r/8/8/8/4k3 w - c6 0 1", "b5c6", MoveFault::ILLEGAL),
                      good("8/8/8/KPp4r/8/8/8/4k3 w - c6 0 1", "b5b6", "b5b6", MOVE_SIMPLE),
                      // An illegal move keeps its verdict whatever its letter.
                      bad(START, "e2e5q", MoveFault::ILLEGAL)));

INSTANTIATE_TEST_SUITE_P(
    PromotionLetter, StrictMoveWord,
    ::testing::Values(bad(PROMOTION, "a7a8", MoveFault::PROMOTION_WITHOUT_LETTER),
                      bad(PROMOTION, "a7b8", MoveFault::PROMOTION_WITHOUT_LETTER),
                      good(PROMOTION, "a7a8q", "a7a8q", MOVE_PROMOTION_QUEEN),
                      good(PROMOTION, "a7a8r", "a7a8r", MOVE_PROMOTION_ROOK),
                      good(PROMOTION, "a7a8b", "a7a8b", MOVE_PROMOTION_BISHOP),
                      good(PROMOTION, "a7a8n", "a7a8n", MOVE_PROMOTION_KNIGHT),
                      good(PROMOTION, "a7b8q", "a7b8q", MOVE_CAPTURE_PROMOTION_QUEEN),
                      good(PROMOTION, "a7b8n", "a7b8n", MOVE_CAPTURE_PROMOTION_KNIGHT),
                      // Capitals name the same pieces (some GUIs write them).
                      good(PROMOTION, "a7a8Q", "a7a8q", MOVE_PROMOTION_QUEEN),
                      good(PROMOTION, "a7b8R", "a7b8r", MOVE_CAPTURE_PROMOTION_ROOK),
                      good("k7/8/8/8/8/8/p7/7K b - - 0 1", "a2a1N", "a2a1n", MOVE_PROMOTION_KNIGHT),
                      bad(START, "e2e4q", MoveFault::LETTER_WITHOUT_PROMOTION),
                      bad(START, "e2e4Q", MoveFault::LETTER_WITHOUT_PROMOTION),
                      bad(CASTLING, "e1g1q", MoveFault::LETTER_WITHOUT_PROMOTION),
                      bad("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6n", MoveFault::LETTER_WITHOUT_PROMOTION)));

TEST(StrictMoveReason, AsMessagesWriteIt) {
  EXPECT_EQ(move_fault_reason(MoveFault::NONE, "e2e4"), "");
  EXPECT_EQ(move_fault_reason(MoveFault::UNREADABLE, "O-O"), "unreadable move 'O-O'");
  EXPECT_EQ(move_fault_reason(MoveFault::UNREADABLE,
                              "e2\x01"
                              "e4"),
            "unreadable move 'e2?e4'");
  EXPECT_EQ(move_fault_reason(MoveFault::ILLEGAL, "e2e5"), "illegal move e2e5");
  EXPECT_EQ(move_fault_reason(MoveFault::PROMOTION_WITHOUT_LETTER, "a7a8"), "promotion a7a8 without its letter");
  EXPECT_EQ(move_fault_reason(MoveFault::LETTER_WITHOUT_PROMOTION, "e2e4q"),
            "e2e4q has a promotion letter but is no promotion");
}

// On every generated move of the suite and its mirror, the legal ones read
// back as the very move word the default reader finds, the others as
// illegal; a promotion without its letter is refused as such.
TEST(StrictMoveWords, AgreeWithTheOracleOverTheSuite) {
  std::vector<std::string> fens = perft_suite_fens();
  ASSERT_EQ(fens.size(), 38u);
  for (std::size_t i = 0, n = fens.size(); i < n; ++i) fens.push_back(mirror_fen(fens[i]));
  int legal_count = 0, illegal_count = 0;
  for (const std::string& fen : fens) {
    Position pos = from_fen(fen);
    const std::string legal = legal_moves(pos);
    const MoveList list = full_list(pos);
    for (int i = 0; i < list.move_count; ++i) {
      const Move m = list.move[i];
      const std::string text = move_text(m);
      const MoveReading r = read_move_strict(pos, text);
      if (legal.find(text + " ") != std::string::npos) {
        ++legal_count;
        EXPECT_EQ(r.fault, MoveFault::NONE) << fen << " " << text;
        EXPECT_EQ(r.move, m) << fen << " " << text;
        char word[5] = {text[0], text[1], text[2], text[3], text.size() > 4 ? text[4] : '\0'};
        EXPECT_EQ(move_from_text(pos, word), std::optional<Move>(m)) << fen << " " << text;
        if (is_promotion(move_kind(m))) {
          EXPECT_EQ(read_move_strict(pos, text.substr(0, 4)).fault, MoveFault::PROMOTION_WITHOUT_LETTER) << text;
        }
      } else {
        ++illegal_count;
        EXPECT_EQ(r.fault, MoveFault::ILLEGAL) << fen << " " << text;
      }
    }
  }
  EXPECT_GT(legal_count, 1000);
  EXPECT_GT(illegal_count, 10);
}

}  // namespace
