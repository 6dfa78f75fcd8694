// Move generation: exact order, fields and sort values of capture and quiet
// lists, en passant at the board's edge, the narrowed opponent set, the
// castling conditions and the crafted positions that must not break a list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/movegen_support.h"

using namespace test_support;

namespace {

// Lies far outside the sort values expected in these tests, 3 to 55, so finding it in a cell
// proves that generation did not write there.
constexpr i32 kUntouched = 0x5a5a5a5a;

// A list whose sort values show which cells generation wrote.
MoveList marked_list() {
  MoveList list;
  for (auto& v : list.sort_value) v = kUntouched;
  // No real move has this word: its from and to fields would both be 63, a move from h8 to h8.
  for (auto& m : list.move) m = 0xffffffff;
  // Both counts start at 238, so capture generation has to reset them itself; adding to the old
  // counts would store moves from cell 238 on and fail the checks for zero.
  list.capture_count = list.move_count = 0xee;
  return list;
}

TEST(MoveWord, FieldsOfShortCastlingAndQueenPromotion) {
  // Kind starts at bit 6, origin at bit 12, target at bit 18 and piece at bit 24: 4 << 6 is 0x100,
  // 4 << 12 is 0x4000, 6 << 18 is 0x180000 and 6 << 24 is 0x06000000. Squares count from a1 = 0
  // along the ranks, so 4 is e1 and 6 is g1.
  EXPECT_EQ(make_move_word(0, MOVE_SHORT_CASTLING, 4, 6, KING), 0x06184100u);
  const Move promo = make_move_word(0, MOVE_PROMOTION_QUEEN, 52, 60, PAWN);
  // Kind 15 gives 0x3c0, e7 = 52 gives 0x34000, e8 = 60 gives 0xf00000 and the pawn, piece 1,
  // gives 0x01000000. A push promotion has no victim, so the captured field is zero.
  EXPECT_EQ(promo, 0x01f343c0u);
  EXPECT_EQ(move_captured(promo), 0u);
  EXPECT_EQ(move_kind(promo), 15u);
  EXPECT_EQ(move_from(promo), 52u);
  EXPECT_EQ(move_to(promo), 60u);
  EXPECT_EQ(move_piece(promo), 1u);
}

// ---------------------------------------------------------------- quiet order

struct QuietCase {
  const char* name;
  const char* fen;
  const char* moves;  // the whole list in generation order
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter; without
// it a failing case would show up as the raw bytes of the struct.
void PrintTo(const QuietCase& c, std::ostream* os) { *os << c.fen; }

class QuietOrder : public ::testing::TestWithParam<QuietCase> {};

TEST_P(QuietOrder, ListInExactOrder) {
  const Position pos = from_fen(GetParam().fen);
  MoveList list = marked_list();
  // The generators take the side as a template argument, so with_side hands the lambda an object
  // whose type carries it; the side to move in the FEN thus picks the instantiation at run time.
  with_side(pos.side_to_move(), [&](auto side) { generate_captures<side>(list, pos); });
  // The FENs of this suite offer no capture and no promotion. With both counts at zero the quiet
  // moves start at cell 0, and the comparison below covers the whole list.
  ASSERT_EQ(list.capture_count, 0);
  ASSERT_EQ(list.move_count, 0);
  with_side(pos.side_to_move(), [&](auto side) { generate_quiet<side>(list, pos); });

  const auto expected = words(GetParam().moves);
  EXPECT_EQ(texts(list), expected);
  EXPECT_EQ(list.capture_count, 0);
  EXPECT_EQ(list.move_count, expected.size());
  for (int i = 0; i < list.move_count; ++i) {
    const Move m = list.move[i];
    const u32 kind = move_kind(m);
    EXPECT_EQ(move_captured(m), 0u) << i;
    EXPECT_EQ(move_piece(m), with_side(pos.side_to_move(), [&](auto side) { return pos.piece_on<side>(move_from(m)); }))
        << i;
    // Castling gets its sort value during generation, long 3 and short 4, while a simple quiet
    // move leaves its cell as it was. Code that reads sort_value must not rely on such a cell
    // until something has filled it.
    if (kind == MOVE_LONG_CASTLING)
      EXPECT_EQ(list.sort_value[i], 3) << i;
    else if (kind == MOVE_SHORT_CASTLING)
      EXPECT_EQ(list.sort_value[i], 4) << i;
    else {
      EXPECT_EQ(kind, MOVE_SIMPLE) << i;
      EXPECT_EQ(list.sort_value[i], kUntouched) << "quiet move " << i << " got a sort value";
    }
  }
  // The cell behind the last move still holds the marker. This read stays in bounds even for a
  // full list, because the array has a cell at index MOVE_LIST_CAPACITY.
  EXPECT_EQ(list.move[list.move_count], 0xffffffffu) << "written past move_count";
}

// Within one ray or one pawn the targets ascend by square number for both colours, not by distance
// from the piece. A black pawn on a7 = 48 lists a5 = 32 before a6 = 40, and the queen on d4 lists
// its south ray as d1, d2, d3, from the far end inwards. Changing this order fails the comparison
// even if the set of moves stays right.
INSTANTIATE_TEST_SUITE_P(
    Generation, QuietOrder,
    ::testing::Values(QuietCase{"StartWhite", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                                "b1a3 b1c3 g1f3 g1h3 a2a3 a2a4 b2b3 b2b4 c2c3 c2c4 d2d3 d2d4 e2e3 e2e4 f2f3 f2f4 "
                                "g2g3 g2g4 h2h3 h2h4"},
                      QuietCase{"StartBlack", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1",
                                "b8a6 b8c6 g8f6 g8h6 a7a5 a7a6 b7b5 b7b6 c7c5 c7c6 d7d5 d7d6 e7e5 e7e6 f7f5 f7f6 "
                                "g7g5 g7g6 h7h5 h7h6"},
                      // King steps, castling, then queen rays N W S E NE NW SW SE (each in
                      // ascending squares), rook, knight, pawn; b2 blocks the queen's SW ray.
                      QuietCase{"EveryGroupWhite", "4k3/8/8/8/3Q4/8/1P6/1N2K2R w K - 0 1",
                                "e1d1 e1f1 e1d2 e1e2 e1f2 e1g1 "
                                "d4d5 d4d6 d4d7 d4d8 d4a4 d4b4 d4c4 d4d1 d4d2 d4d3 d4e4 d4f4 d4g4 d4h4 "
                                "d4e5 d4f6 d4g7 d4h8 d4c5 d4b6 d4a7 d4c3 d4g1 d4f2 d4e3 "
                                "h1h2 h1h3 h1h4 h1h5 h1h6 h1h7 h1h8 h1f1 h1g1 "
                                "b1d2 b1a3 b1c3 b2b3 b2b4"},
                      QuietCase{"EveryGroupBlack", "1n2k2r/1p6/8/3q4/8/8/8/4K3 b k - 0 1",
                                "e8d7 e8e7 e8f7 e8d8 e8f8 e8g8 "
                                "d5d6 d5d7 d5d8 d5a5 d5b5 d5c5 d5d1 d5d2 d5d3 d5d4 d5e5 d5f5 d5g5 d5h5 "
                                "d5e6 d5f7 d5g8 d5c6 d5a2 d5b3 d5c4 d5h1 d5g2 d5f3 d5e4 "
                                "h8f8 h8g8 h8h1 h8h2 h8h3 h8h4 h8h5 h8h6 h8h7 "
                                "b8a6 b8c6 b8d7 b7b5 b7b6"},
                      // A rook whose own piece stands two squares north gets one move there.
                      QuietCase{"OpenRook", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1",
                                "e1d1 e1f1 e1d2 e1e2 e1f2 a1a2 a1a3 a1a4 a1a5 a1a6 a1a7 a1a8 a1b1 a1c1 a1d1"},
                      QuietCase{"OwnBlockerTwoAway", "4k3/8/8/8/8/P7/8/R3K3 w - - 0 1",
                                "e1d1 e1f1 e1d2 e1e2 e1f2 a1a2 a1b1 a1c1 a1d1 a3a4"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(QuietGeneration, AppendsBehindCapturesAndKeepsCaptureCount) {
  const Position pos = from_fen("3r1n1k/4P3/8/8/8/8/8/4K3 w - - 0 1");
  MoveList list = marked_list();
  generate_captures<WHITE>(list, pos);
  // Four push promotions on e8 and four captures on each of d8 and f8 make 12. A promotion without
  // a victim counts among the captures, and the quiet pass does not repeat it.
  ASSERT_EQ(list.capture_count, 12);
  generate_quiet<WHITE>(list, pos);
  EXPECT_EQ(list.capture_count, 12);
  // Cells from 12 on are the quiet part. The king's steps to d1 and d2 are listed although the
  // rook on d8 attacks them down the open file: king steps are pseudo-legal, and legality has to
  // be settled elsewhere.
  EXPECT_EQ(texts(list, 12, list.move_count), words("e1d1 e1f1 e1d2 e1e2 e1f2"));
}

// -------------------------------------------------------------- capture order

struct Entry {
  const char* text;
  // In the tables below 12 to 15 are promotions to knight, bishop, rook and queen by a push, and
  // 22 to 25 the same four with a capture.
  u32 kind;
  u32 captured;
  // For promotions this equals the kind, whatever the victim: 25 for a new queen whether a rook or
  // a knight is taken. En passant gets 5, not the 9 that an ordinary pawn takes pawn would score.
  i32 sort_value;
};

struct CaptureCase {
  const char* name;
  const char* fen;
  std::vector<Entry> entries;
};

void PrintTo(const CaptureCase& c, std::ostream* os) { *os << c.fen; }

class CaptureOrder : public ::testing::TestWithParam<CaptureCase> {};

TEST_P(CaptureOrder, EntriesInExactOrder) {
  const Position pos = from_fen(GetParam().fen);
  MoveList list = marked_list();
  with_side(pos.side_to_move(), [&](auto side) { generate_captures<side>(list, pos); });
  const auto& expected = GetParam().entries;
  // Stops on a wrong length, since the loop below indexes the list by the size of the table.
  ASSERT_EQ(list.capture_count, expected.size()) << ::testing::PrintToString(texts(list));
  ASSERT_EQ(list.move_count, expected.size());
  const u8* own = with_side(pos.side_to_move(), [&](auto side) { return pos.piece_codes<side>(); });
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Move m = list.move[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(move_text(m), expected[i].text);
    EXPECT_EQ(move_kind(m), expected[i].kind);
    EXPECT_EQ(move_captured(m), expected[i].captured);
    EXPECT_EQ(list.sort_value[i], expected[i].sort_value);
    EXPECT_EQ(move_piece(m), own[move_from(m)]);
  }
}

constexpr u32 C = MOVE_CAPTURE, EP = MOVE_TAKING_PASSAGE;

// Piece codes run pawn 1, knight 2, bishop 3, rook 4, queen 5, king 6, so pawn takes queen scores
// 10 x 5 - 1 = 49 and king takes pawn 10 x 1 - 6 = 4. A king can be a victim too: h5e8 scores 10 x
// 6 - 5 = 55. The white queen on h5 looks north first and lists h8 before f5; the black one on h4
// meets f4 in the west before h1 in the south.
INSTANTIATE_TEST_SUITE_P(
    Generation, CaptureOrder,
    ::testing::Values(CaptureCase{"StartPosition", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {}},
                      // Push promotions queen first, then the capture promotions on d8, then f8.
                      CaptureCase{"TwelvePromotionsWhite",
                                  "3r1n1k/4P3/8/8/8/8/8/4K3 w - - 0 1",
                                  {{"e7e8q", 15, 0, 15},
                                   {"e7e8r", 14, 0, 14},
                                   {"e7e8b", 13, 0, 13},
                                   {"e7e8n", 12, 0, 12},
                                   {"e7d8q", 25, ROOK, 25},
                                   {"e7d8r", 24, ROOK, 24},
                                   {"e7d8b", 23, ROOK, 23},
                                   {"e7d8n", 22, ROOK, 22},
                                   {"e7f8q", 25, KNIGHT, 25},
                                   {"e7f8r", 24, KNIGHT, 24},
                                   {"e7f8b", 23, KNIGHT, 23},
                                   {"e7f8n", 22, KNIGHT, 22}}},
                      CaptureCase{"TwelvePromotionsBlack",
                                  "4k3/8/8/8/8/8/3p4/K1R1N3 b - - 0 1",
                                  {{"d2d1q", 15, 0, 15},
                                   {"d2d1r", 14, 0, 14},
                                   {"d2d1b", 13, 0, 13},
                                   {"d2d1n", 12, 0, 12},
                                   {"d2c1q", 25, ROOK, 25},
                                   {"d2c1r", 24, ROOK, 24},
                                   {"d2c1b", 23, ROOK, 23},
                                   {"d2c1n", 22, ROOK, 22},
                                   {"d2e1q", 25, KNIGHT, 25},
                                   {"d2e1r", 24, KNIGHT, 24},
                                   {"d2e1b", 23, KNIGHT, 23},
                                   {"d2e1n", 22, KNIGHT, 22}}},
                      CaptureCase{"BlockedPushStillCaptures",
                                  "3rnn1k/4P3/8/8/8/8/8/4K3 w - - 0 1",
                                  {{"e7d8q", 25, ROOK, 25},
                                   {"e7d8r", 24, ROOK, 24},
                                   {"e7d8b", 23, ROOK, 23},
                                   {"e7d8n", 22, ROOK, 22},
                                   {"e7f8q", 25, KNIGHT, 25},
                                   {"e7f8r", 24, KNIGHT, 24},
                                   {"e7f8b", 23, KNIGHT, 23},
                                   {"e7f8n", 22, KNIGHT, 22}}},
                      // Pawns, knights, bishops, rooks, queens, king; 10 x victim - attacker.
                      CaptureCase{"EveryAttackerWhite",
                                  "4k2r/8/2p5/3q1n1Q/1N2P3/7B/5p2/3RK3 w - - 0 1",
                                  {{"e4d5", C, QUEEN, 49},
                                   {"e4f5", C, KNIGHT, 19},
                                   {"b4d5", C, QUEEN, 48},
                                   {"b4c6", C, PAWN, 8},
                                   {"h3f5", C, KNIGHT, 17},
                                   {"d1d5", C, QUEEN, 46},
                                   {"h5h8", C, ROOK, 35},
                                   {"h5f5", C, KNIGHT, 15},
                                   {"h5e8", C, KING, 55},
                                   {"e1f2", C, PAWN, 4}}},
                      // The colour mirror: same groups, but ascending squares and ray order
                      // now put other targets first.
                      CaptureCase{"EveryAttackerBlack",
                                  "3rk3/5P2/7b/1n2p3/3Q1N1q/2P5/8/4K2R b - - 0 1",
                                  {{"e5d4", C, QUEEN, 49},
                                   {"e5f4", C, KNIGHT, 19},
                                   {"b5c3", C, PAWN, 8},
                                   {"b5d4", C, QUEEN, 48},
                                   {"h6f4", C, KNIGHT, 17},
                                   {"d8d4", C, QUEEN, 46},
                                   {"h4f4", C, KNIGHT, 15},
                                   {"h4h1", C, ROOK, 35},
                                   {"h4e1", C, KING, 55},
                                   {"e8f7", C, PAWN, 4}}},
                      CaptureCase{"OwnPieceShieldsQueen", "4k3/8/8/q7/8/N7/8/R3K3 w - - 0 1", {}},
                      CaptureCase{"RookTakesQueen", "4k3/8/8/8/8/q7/8/R3K3 w - - 0 1", {{"a1a3", C, QUEEN, 46}}},
                      CaptureCase{"EnPassantWhite", "4k3/8/8/6pP/8/8/8/4K3 w - g6 0 1", {{"h5g6", EP, PAWN, 5}}},
                      CaptureCase{"EnPassantBlack", "4k3/8/8/8/pP6/8/8/4K3 b - b3 0 1", {{"a4b3", EP, PAWN, 5}}}),
    [](const auto& test) { return std::string(test.param.name); });

// ------------------------------------------------ en passant at the board edge

struct PassantCase {
  const char* name;
  const char* fen;
  // File and rank count from 0, so 6, 5 is g6. They name the square the capturing pawn lands on,
  // not the square of the pawn it takes.
  u8 yes, x, y;       // written over the record after the FEN
  const char* moves;  // the en passant captures expected
};

void PrintTo(const PassantCase& c, std::ostream* os) { *os << c.fen; }

class PassantEdge : public ::testing::TestWithParam<PassantCase> {};

TEST_P(PassantEdge, NeverAcrossTheEdge) {
  const auto& c = GetParam();
  Position pos = from_fen(c.fen);
  // No FEN sets these bytes: they are written over the record.
  pos.record().taking_passage_yes = c.yes;
  pos.record().taking_passage_x = c.x;
  pos.record().taking_passage_y = c.y;
  const MoveList list = capture_list(pos);
  std::vector<std::string> passant;
  for (int i = 0; i < list.move_count; ++i)
    if (move_kind(list.move[i]) == MOVE_TAKING_PASSAGE) passant.push_back(move_text(list.move[i]));
  EXPECT_EQ(passant, words(c.moves));
}

// The NotTo cases aim at squares that bare square arithmetic would reach across the edge: h5 = 39
// plus 9 is 48, a7; a5 = 32 plus 7 is 39, h5; for Black a4 = 24 minus 9 is 15, h2, and h4 = 31
// minus 7 is 24, a4. PawnNotOnFifthRank has g5 = 31 + 7 within a pawn's reach from h4 and still
// expects nothing. When two pawns can take, the one on the lower square comes first.
INSTANTIATE_TEST_SUITE_P(
    Generation, PassantEdge,
    ::testing::Values(PassantCase{"WhiteHFileTowardsG", "4k3/8/8/6pP/8/8/8/4K3 w - - 0 1", 1, 6, 5, "h5g6"},
                      PassantCase{"WhiteHFileNotToA7", "4k3/8/8/6pP/8/8/8/4K3 w - - 0 1", 1, 0, 6, ""},
                      PassantCase{"WhiteAFileTowardsB", "4k3/8/8/Pp6/8/8/8/4K3 w - - 0 1", 1, 1, 5, "a5b6"},
                      PassantCase{"WhiteAFileNotToH5", "4k3/8/8/Pp5p/8/8/8/4K3 w - - 0 1", 1, 7, 4, ""},
                      PassantCase{"BlackAFileTowardsB", "4k3/8/8/8/pP6/8/8/4K3 b - - 0 1", 1, 1, 2, "a4b3"},
                      PassantCase{"BlackAFileNotToH2", "4k3/8/8/8/pP6/8/7P/4K3 b - - 0 1", 1, 7, 1, ""},
                      PassantCase{"BlackHFileTowardsG", "4k3/8/8/8/6Pp/8/8/4K3 b - - 0 1", 1, 6, 2, "h4g3"},
                      PassantCase{"BlackHFileNotToA4", "4k3/8/8/8/P6p/8/8/4K3 b - - 0 1", 1, 0, 3, ""},
                      PassantCase{"FlagMustBeExactlyOne", "4k3/8/8/6pP/8/8/8/4K3 w - - 0 1", 2, 6, 5, ""},
                      PassantCase{"FlagClear", "4k3/8/8/6pP/8/8/8/4K3 w - - 0 1", 0, 6, 5, ""},
                      PassantCase{"PawnNotOnFifthRank", "4k3/8/8/8/6pP/8/8/4K3 w - - 0 1", 1, 6, 4, ""},
                      PassantCase{"TwoPawnsBothSides", "4k3/8/8/2PpP3/8/8/8/4K3 w - - 0 1", 1, 3, 5, "c5d6 e5d6"}),
    [](const auto& test) { return std::string(test.param.name); });

// ------------------------------------------------------------ chosen victims

// Quiescence leaves low-value victims out: the knight on a4 then blocks the
// rook's ray but is offered to nobody, the queen behind it stays out of
// reach, and en passant still finds its pawn.
TEST(ChosenVictims, OthersBlockButAreNotOffered) {
  const Position pos = from_fen("k7/q7/8/4pP2/n7/2N5/8/R3K3 w - e6 0 1");
  ASSERT_TRUE(pos.has_en_passant());
  EXPECT_EQ(texts(capture_list(pos)), words("f5e6 c3a4 a1a4"));

  MoveList list{};
  // A set bit marks a piece that may be taken. The set narrows the targets but not the occupancy:
  // the rook's ray still ends at a4, so a1a7 does not appear although the queen's bit is set.
  // Clearing e5 does not suppress en passant, whose target e6 is empty.
  generate_captures<WHITE>(list, pos, ~(square_bit[24] | square_bit[36]));  // not the knight a4, the pawn e5
  ASSERT_EQ(texts(list), words("f5e6"));
  EXPECT_EQ(move_kind(list.move[0]), MOVE_TAKING_PASSAGE);
  EXPECT_EQ(move_captured(list.move[0]), PAWN);
  EXPECT_EQ(list.sort_value[0], 5);
}

TEST(ChosenVictims, BlackSideToo) {
  const Position pos = from_fen("r3k3/8/1n6/8/N7/8/Q7/K7 b - - 0 1");
  EXPECT_EQ(texts(capture_list(pos)), words("b6a4 a8a4"));
  MoveList list{};
  generate_captures<BLACK>(list, pos, ~square_bit[24]);
  // Clearing a4 removes both captures, and the white queen on a2 stays hidden from the rook behind
  // the knight, so nothing is left.
  EXPECT_EQ(list.move_count, 0);
}

// ------------------------------------------------------------------- castling

struct CastleCase {
  const char* name;
  const char* fen;
  const char* castles;  // castling moves expected in the full list, in order
};

void PrintTo(const CastleCase& c, std::ostream* os) { *os << c.fen; }

class Castling : public ::testing::TestWithParam<CastleCase> {};

TEST_P(Castling, GeneratedExactlyWhenAllowed) {
  const Position pos = from_fen(GetParam().fen);
  const MoveList list = full_list(pos);
  const bool white = pos.side_to_move() == WHITE;
  std::vector<std::string> got;
  for (int i = 0; i < list.move_count; ++i) {
    const u32 kind = move_kind(list.move[i]);
    if (kind == MOVE_LONG_CASTLING || kind == MOVE_SHORT_CASTLING) {
      got.push_back(move_text(list.move[i]));
      EXPECT_EQ(move_piece(list.move[i]), KING);
      EXPECT_EQ(list.sort_value[i], kind == MOVE_LONG_CASTLING ? 3 : 4);
      // A castling move is written as the king's own two-square step; the rook's part is implied
      // by the kind. The text from its third character on is the target square.
      EXPECT_EQ(move_text(list.move[i]).substr(2),
                kind == MOVE_LONG_CASTLING ? (white ? "c1" : "c8") : (white ? "g1" : "g8"));
    }
  }
  EXPECT_EQ(got, words(GetParam().castles));
}

// An attack on the king's start, crossing or target square rules castling out: a pawn on d7 hits
// c8 and e8 and stops both sides, one on b7 hits c8 and stops long castling alone. The king never
// crosses b1, so an attack there does not matter, but a piece standing on it blocks the rook. An
// attack on the rook's corner h1 does not matter either. Unlike plain king steps, castling is thus
// tested for attacks during generation.
INSTANTIATE_TEST_SUITE_P(
    Generation, Castling,
    ::testing::Values(CastleCase{"WhiteBoth", "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1 e1g1"},
                      CastleCase{"F1AttackedByRook", "4kr2/8/8/8/8/8/8/4K2R w K - 0 1", ""},
                      CastleCase{"F1ShieldedByPawn", "4kr2/8/8/8/8/8/5P2/4K2R w K - 0 1", "e1g1"},
                      CastleCase{"G1Attacked", "4k1r1/8/8/8/8/8/8/4K2R w K - 0 1", ""},
                      CastleCase{"H1AttackedDoesNotMatter", "4k2r/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1"},
                      CastleCase{"B1AttackedDoesNotMatter", "1r2k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1"},
                      CastleCase{"C1Attacked", "2r1k3/8/8/8/8/8/8/R3K3 w Q - 0 1", ""},
                      CastleCase{"D1Attacked", "3rk3/8/8/8/8/8/8/R3K3 w Q - 0 1", ""},
                      CastleCase{"B1Occupied", "4k3/8/8/8/8/8/8/RN2K3 w Q - 0 1", ""},
                      CastleCase{"G1Occupied", "4k3/8/8/8/8/8/8/4K1NR w K - 0 1", ""},
                      CastleCase{"WhiteKingInCheck", "k3r3/8/8/8/8/8/8/R3K2R w KQ - 0 1", ""},
                      CastleCase{"PawnOnG2HitsF1", "4k3/8/8/8/8/8/6p1/R3K2R w KQ - 0 1", "e1c1"},
                      CastleCase{"PawnOnB2HitsC1", "4k3/8/8/8/8/8/1p6/R3K2R w KQ - 0 1", "e1g1"},
                      CastleCase{"KnightHitsD1AndF1", "4k3/8/8/8/8/4n3/8/R3K2R w KQ - 0 1", ""},
                      CastleCase{"BishopHitsF1", "4k3/8/b7/8/8/8/8/4K2R w K - 0 1", ""},
                      CastleCase{"KingHitsD1E1F1", "8/8/8/8/8/8/4k3/R3K2R w KQ - 0 1", ""},
                      CastleCase{"BlackBoth", "r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "e8c8 e8g8"},
                      CastleCase{"F8AttackedByRook", "r3k2r/8/8/8/8/8/8/4KR2 b kq - 0 1", "e8c8"},
                      CastleCase{"B8AttackedDoesNotMatter", "r3k2r/8/8/8/8/8/8/1R2K3 b kq - 0 1", "e8c8 e8g8"},
                      CastleCase{"BlackKingInCheck", "r3k2r/8/8/8/8/8/8/K3R3 b kq - 0 1", ""},
                      CastleCase{"PawnOnD7HitsC8AndE8", "r3k2r/3P4/8/8/8/8/8/4K3 b kq - 0 1", ""},
                      CastleCase{"PawnOnB7HitsC8", "r3k2r/1P6/8/8/8/8/8/4K3 b kq - 0 1", "e8g8"},
                      CastleCase{"PawnOnH7HitsG8", "r3k2r/7P/8/8/8/8/8/4K3 b kq - 0 1", "e8c8"},
                      CastleCase{"OnlyTheRightsGiven", "r3k2r/8/8/8/8/8/8/R3K2R b q - 0 1", "e8c8"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Castling, NoKingMeansNoKingMovesAndNoCastling) {
  Position pos = from_fen("4k3/8/8/8/8/8/8/R6R w - - 0 1");
  pos.record().castling_K = pos.record().castling_Q = 1;  // rights the reader would have dropped
  const MoveList list = full_list(pos);
  // Each rook has 7 squares up its file and 6 along the first rank before it meets the other one,
  // 2 x 13 = 26. Castling generated from the rights alone would raise the count.
  EXPECT_EQ(list.move_count, 26);
  for (int i = 0; i < list.move_count; ++i) EXPECT_EQ(move_piece(list.move[i]), ROOK) << move_text(list.move[i]);
}

// ------------------------------------------------------- quiet membership

// generates_quiet against the list itself: every move of every position of a
// pool (same side to move), tried on each position of the pool, is accepted
// exactly when that position's quiet list holds it. The pool mixes castling
// with its squares attacked or not, blocked and open rays, pawn steps and
// double steps, a king on the wrong square with rights left on, and captures.
TEST(QuietMembership, AgreesWithTheQuietList) {
  // Moves are tried only within their own pool because a move word carries no colour, and
  // generates_quiet is instantiated for the side to move of the position.
  const std::vector<std::vector<std::string>> pools = {
      {"r3k2r/pppq1ppp/2n2n2/3pp3/1b1PP1b1/2N2N2/PPPQ1PPP/R3K2R w KQkq - 0 1", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
       "4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", "4k3/8/8/3Q4/8/1P6/P7/1N2K2R w K - 0 1", "4k3/8/8/8/8/p7/P7/R3K3 w Q - 0 1",
       "4k3/8/8/8/8/8/8/R2K3R w KQ - 0 1"},
      {"r3k2r/pppq1ppp/2n2n2/3pp3/1b1PP1b1/2N2N2/PPPQ1PPP/R3K2R b KQkq - 0 1", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
       "r3k2r/8/8/8/8/8/8/4KR2 b kq - 0 1", "1n2k2r/1p6/8/3q4/8/8/8/4K3 b k - 0 1", "4k3/p7/P7/8/8/8/8/4K3 b - - 0 1"},
  };
  for (const auto& fens : pools) {
    std::vector<Move> moves;
    for (const auto& fen : fens) {
      const MoveList list = full_list(from_fen(fen));
      moves.insert(moves.end(), list.move, list.move + list.move_count);
    }
    for (const auto& fen : fens) {
      const Position pos = from_fen(fen);
      const MoveList list = full_list(pos);
      for (const Move m : moves) {
        bool listed = false;
        // The search starts at capture_count, so captures and promotions count as not listed and
        // have to be refused. Whole words are compared, kind and piece included.
        for (int i = list.capture_count; i < list.move_count; ++i) listed |= list.move[i] == m;
        // For example, a2a4 from the first White position is refused in the fifth, where a black
        // pawn on a3 blocks it, and e1g1 is refused in the third, where the rook on f8 attacks f1.
        const bool accepted = with_side(pos.side_to_move(), [&](auto side) { return generates_quiet<side>(pos, m); });
        EXPECT_EQ(accepted, listed) << fen << ": " << move_text(m);
      }
    }
  }
}

// ---------------------------------------------------- crafted positions

// Pawns on their own first or last rank exist only in crafted FENs; they get
// no moves and their tables are never read out of range.
TEST(CraftedPositions, PawnsOnTheEdgeRanksHaveNoMoves) {
  // The knights stand where a pawn's capture would land: b2 = 9 for a white pawn on a1 = 0, b7 =
  // 49 for a black one on a8 = 56. The push squares a2 and a7 are free as well, so treating these
  // pawns like any others would produce moves and fail the check.
  for (const char* fen : {"P3k3/1n6/8/8/8/8/1n6/P3K3 w - - 0 1", "p3k3/1N6/8/8/8/8/1N6/p3K3 b - - 0 1"}) {
    const MoveList list = full_list(from_fen(fen));
    for (int i = 0; i < list.move_count; ++i) {
      const u32 from = move_from(list.move[i]);
      EXPECT_TRUE(from != 0 && from != 56) << fen << ": " << move_text(list.move[i]);
    }
  }
}

// 259 pseudo-legal moves (counted by hand with a separate ray walker): the
// list stops at 255 and nothing is written past it.
TEST(CraftedPositions, OverfullListStopsAtCapacity) {
  const Position pos = from_fen("2QnQnQk/QQ5Q/n2Q1Q1n/Q6Q/Q6Q/Q6Q/Q3Q2n/nQQnKnQQ w - - 0 1");
  MoveList list = marked_list();
  generate_all<WHITE>(list, pos);
  // The list has to fill up exactly; the remaining 4 of the 259 moves are dropped without any
  // signal to the caller.
  EXPECT_EQ(list.move_count, MOVE_LIST_CAPACITY);
  EXPECT_LE(list.capture_count, list.move_count);
  // This index is one past the last permitted move, so the arrays need at least MOVE_LIST_CAPACITY
  // + 1 cells.
  EXPECT_EQ(list.move[MOVE_LIST_CAPACITY], 0xffffffffu);
  EXPECT_EQ(list.sort_value[MOVE_LIST_CAPACITY], kUntouched);
}

}  // namespace
