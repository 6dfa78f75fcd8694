// Make and unmake for every move kind and both colours: the position after
// the move, the en passant and castling bytes, material, the undo entry of
// the ply, an untouched key, and the exact record back after unmake.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../support/movegen_support.h"
#include "board/make_move.h"

using namespace test_support;

namespace {

struct MakeCase {
  const char* name;
  const char* before;  // FEN
  const char* move;
  const char* after;  // FEN of the position after the move (castling rights included)
  // Expected bytes after the move, with file and rank counted from 0. They are listed apart
  // because the after FEN has a dash in that field. A double step sets the flag even if no enemy
  // pawn could take: e2e4 from the start gives 1, 4, 2, which is e3.
  u8 passant_yes, passant_x, passant_y;
  int white_delta, black_delta;  // material change
};

void PrintTo(const MakeCase& c, std::ostream* os) { *os << c.before << " " << c.move; }

class MakeUnmake : public ::testing::TestWithParam<MakeCase> {};

// Above zero, so there is an entry on either side in which a stray write would show.
constexpr u8 kPly = 5;
constexpr u64 kKey = 0x0123456789abcdefULL;

TEST_P(MakeUnmake, MakesTheMoveAndUnmakesItExactly) {
  const MakeCase& c = GetParam();
  Position pos = with_material(c.before);
  pos.set_key(kKey);
  Bitboard& bitboard = pos.record();
  // The pattern makes an omission visible: a field that make fails to save keeps 0xa5 instead of
  // passing by chance as a zero.
  std::memset(bitboard.undo, 0xa5, sizeof bitboard.undo);
  // A full copy, taken after the key and the pattern are set. It serves as the reference for the
  // material changes, for the saved bytes and for the state after unmake.
  const Bitboard before = bitboard;
  const MoveList list = full_list(pos);
  const int index = index_of(list, c.move);
  ASSERT_GE(index, 0) << c.move << " not generated";
  const Move m = list.move[index];
  // Read before make, which passes the turn. Unmake needs the side that made the move, and by then
  // side_to_move() gives the other one.
  const Side mover = pos.side_to_move();
  const bool white = mover == WHITE;

  make(pos, m, kPly);

  Bitboard want;
  // The expected pieces and rights are built from a FEN, independently of make, so an error in
  // make cannot hide in the reference.
  read_fen(want, std::string("position fen ") + c.after);
  EXPECT_TRUE(consistent(bitboard));
  EXPECT_EQ(bitboard.all_piece, want.all_piece);
  EXPECT_EQ(bitboard.all_white_piece, want.all_white_piece);
  EXPECT_EQ(bitboard.all_black_piece, want.all_black_piece);
  EXPECT_EQ(0, std::memcmp(bitboard.white_piece, want.white_piece, sizeof want.white_piece));
  EXPECT_EQ(0, std::memcmp(bitboard.black_piece, want.black_piece, sizeof want.black_piece));
  // These tables give the piece by square, one byte for each of the 64, while the bitboards above
  // give the squares by piece. Both describe the same position and have to change together.
  EXPECT_EQ(0, std::memcmp(bitboard.white_name_from_coord, want.white_name_from_coord, 64));
  EXPECT_EQ(0, std::memcmp(bitboard.black_name_from_coord, want.black_name_from_coord, 64));
  EXPECT_EQ(bitboard.colour_move, white ? 0 : 1);
  EXPECT_EQ(bitboard.castling_K, want.castling_K);
  EXPECT_EQ(bitboard.castling_Q, want.castling_Q);
  EXPECT_EQ(bitboard.castling_k, want.castling_k);
  EXPECT_EQ(bitboard.castling_q, want.castling_q);
  EXPECT_EQ(bitboard.taking_passage_yes, c.passant_yes);
  EXPECT_EQ(bitboard.taking_passage_x, c.passant_x);
  EXPECT_EQ(bitboard.taking_passage_y, c.passant_y);
  // The sum is an int after promotion; the cast brings it back to the width of the stored field.
  EXPECT_EQ(bitboard.value_white_material, static_cast<u16>(before.value_white_material + c.white_delta));
  EXPECT_EQ(bitboard.value_black_material, static_cast<u16>(before.value_black_material + c.black_delta));
  // Make leaves the key alone, so after make by itself the stored key still describes the position
  // before the move.
  EXPECT_EQ(bitboard.hash_key, kKey);

  // The entry holds what the board after the move no longer shows: the old passant bytes and
  // rights. The copy also lets the last check show that unmake leaves the entry as it was.
  const UndoEntry u = bitboard.undo[kPly];
  EXPECT_EQ(u.taking_passage_yes, before.taking_passage_yes);
  EXPECT_EQ(u.taking_passage_x, before.taking_passage_x);
  EXPECT_EQ(u.taking_passage_y, before.taking_passage_y);
  EXPECT_EQ(u.castling_Q, before.castling_Q);
  EXPECT_EQ(u.castling_K, before.castling_K);
  EXPECT_EQ(u.castling_q, before.castling_q);
  EXPECT_EQ(u.castling_k, before.castling_k);
  EXPECT_EQ(0, std::memcmp(&bitboard.undo[kPly - 1], &before.undo[kPly - 1], sizeof(UndoEntry)));
  EXPECT_EQ(0, std::memcmp(&bitboard.undo[kPly + 1], &before.undo[kPly + 1], sizeof(UndoEntry)));

  // The same word and ply have to come back, since the ply selects the undo entry.
  unmake(pos, mover, m, kPly);
  EXPECT_TRUE(same_position(bitboard, before));
  EXPECT_EQ(0, std::memcmp(&bitboard.undo[kPly], &u, sizeof(UndoEntry)));
}

// The changes follow from pawn 100, knight and bishop 400, rook 600 and queen 1200. A promotion
// adds the new piece less the pawn, so a queen gives 1200 - 100 = 1100; b7a8q also takes 600 from
// Black. A rook that leaves its corner or is taken there clears that right, while one on h3 or b2
// affects none. Clearing the passant flag keeps the file and rank, hence 0, 4, 2 after g8f6.
INSTANTIATE_TEST_SUITE_P(
    Board, MakeUnmake,
    ::testing::Values(MakeCase{"WhiteDoubleStep", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4",
                               "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", 1, 4, 2, 0, 0},
                      MakeCase{"BlackDoubleStep", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "e7e5",
                               "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1", 1, 4, 5, 0, 0},
                      // Any other move clears the flag and leaves the file and rank bytes.
                      MakeCase{"BlackKnightClearsPassant",
                               "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "g8f6",
                               "rnbqkb1r/pppppppp/5n2/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1", 0, 4, 2, 0, 0},
                      MakeCase{"WhitePawnStepClearsPassant",
                               "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 1", "d2d3",
                               "rnbqkbnr/pppp1ppp/8/4p3/4P3/3P4/PPP2PPP/RNBQKBNR b KQkq - 0 1", 0, 4, 5, 0, 0},
                      MakeCase{"WhiteKingClearsBothRights", "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1f1",
                               "4k3/8/8/8/8/8/8/R4K1R b - - 0 1", 0, 0, 0, 0, 0},
                      MakeCase{"WhiteRookH1ClearsK", "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "h1h5",
                               "4k3/8/8/7R/8/8/8/R3K3 b Q - 0 1", 0, 0, 0, 0, 0},
                      MakeCase{"WhiteRookA1ClearsQ", "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "a1a5",
                               "4k3/8/8/R7/8/8/8/4K2R b K - 0 1", 0, 0, 0, 0, 0},
                      MakeCase{"WhiteRookOffCornerKeepsRights", "4k3/8/8/8/8/7R/8/R3K2R w KQ - 0 1", "h3h4",
                               "4k3/8/8/8/7R/8/8/R3K2R b KQ - 0 1", 0, 0, 0, 0, 0},
                      MakeCase{"BlackRookH8ClearsK", "r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "h8h2",
                               "r3k3/8/8/8/8/8/7r/4K3 w q - 0 1", 0, 0, 0, 0, 0},
                      MakeCase{"BlackKingClearsBothRights", "r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "e8d8",
                               "r2k3r/8/8/8/8/8/8/4K3 w - - 0 1", 0, 0, 0, 0, 0},
                      // a1xa8 clears Q (rook left a1) and q (rook taken on a8).
                      MakeCase{"WhiteRookTakesA8", "r3k3/8/8/8/8/8/8/R3K3 w Qq - 0 1", "a1a8",
                               "R3k3/8/8/8/8/8/8/4K3 b - - 0 1", 0, 0, 0, 0, -600},
                      MakeCase{"BlackRookTakesA1", "r3k3/8/8/8/8/8/8/R3K3 b Qq - 0 1", "a8a1",
                               "4k3/8/8/8/8/8/8/r3K3 w - - 0 1", 0, 0, 0, -600, 0},
                      MakeCase{"WhiteRookTakesH8", "4k2r/8/8/8/8/8/8/4K2R w Kk - 0 1", "h1h8",
                               "4k2R/8/8/8/8/8/8/4K3 b - - 0 1", 0, 0, 0, 0, -600},
                      MakeCase{"BlackRookTakesH1", "4k2r/8/8/8/8/8/8/4K2R b Kk - 0 1", "h8h1",
                               "4k3/8/8/8/8/8/8/4K2r w - - 0 1", 0, 0, 0, -600, 0},
                      MakeCase{"RookTakenOffCornerKeepsRights", "r3k2r/8/8/8/8/8/1r6/B3K3 w kq - 0 1", "a1b2",
                               "r3k2r/8/8/8/8/8/1B6/4K3 b kq - 0 1", 0, 0, 0, 0, -600},
                      MakeCase{"WhitePawnTakesKnight", "4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5",
                               "4k3/8/8/3P4/8/8/8/4K3 b - - 0 1", 0, 0, 0, 0, -400},
                      MakeCase{"BlackPawnTakesKnight", "4k3/8/8/4p3/3N4/8/8/4K3 b - - 0 1", "e5d4",
                               "4k3/8/8/8/3p4/8/8/4K3 w - - 0 1", 0, 0, 0, -400, 0},
                      MakeCase{"BlackKingTakesRook", "4k2r/3R4/8/8/8/8/8/4K3 b k - 0 1", "e8d7",
                               "7r/3k4/8/8/8/8/8/4K3 w - - 0 1", 0, 0, 0, -600, 0},
                      MakeCase{"WhiteCastlesLong", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1",
                               "r3k2r/8/8/8/8/8/8/2KR3R b kq - 0 1", 0, 0, 0, 0, 0},
                      MakeCase{"WhiteCastlesShort", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1",
                               "r3k2r/8/8/8/8/8/8/R4RK1 b kq - 0 1", 0, 0, 0, 0, 0},
                      MakeCase{"BlackCastlesLong", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8",
                               "2kr3r/8/8/8/8/8/8/R3K2R w KQ - 0 1", 0, 0, 0, 0, 0},
                      MakeCase{"BlackCastlesShort", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8",
                               "r4rk1/8/8/8/8/8/8/R3K2R w KQ - 0 1", 0, 0, 0, 0, 0},
                      MakeCase{"WhiteEnPassant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6",
                               "4k3/8/3P4/8/8/8/8/4K3 b - - 0 1", 0, 3, 5, 0, -100},
                      MakeCase{"BlackEnPassant", "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", "d4e3",
                               "4k3/8/8/8/8/4p3/8/4K3 w - - 0 1", 0, 4, 2, -100, 0},
                      MakeCase{"WhitePromotesToQueen", "4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q",
                               "Q3k3/8/8/8/8/8/8/4K3 b - - 0 1", 0, 0, 0, 1100, 0},
                      MakeCase{"WhitePromotesToRook", "4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8r",
                               "R3k3/8/8/8/8/8/8/4K3 b - - 0 1", 0, 0, 0, 500, 0},
                      MakeCase{"WhitePromotesToBishop", "4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8b",
                               "B3k3/8/8/8/8/8/8/4K3 b - - 0 1", 0, 0, 0, 300, 0},
                      MakeCase{"WhitePromotesToKnight", "4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8n",
                               "N3k3/8/8/8/8/8/8/4K3 b - - 0 1", 0, 0, 0, 300, 0},
                      MakeCase{"BlackPromotesToKnight", "4k3/8/8/8/8/8/p7/4K3 b - - 0 1", "a2a1n",
                               "4k3/8/8/8/8/8/8/n3K3 w - - 0 1", 0, 0, 0, 0, 300},
                      MakeCase{"BlackPromotesToQueen", "4k3/8/8/8/8/8/p7/4K3 b - - 0 1", "a2a1q",
                               "4k3/8/8/8/8/8/8/q3K3 w - - 0 1", 0, 0, 0, 0, 1100},
                      MakeCase{"WhiteTakesRookA8PromotingToQueen", "r3k3/1P6/8/8/8/8/8/4K3 w q - 0 1", "b7a8q",
                               "Q3k3/8/8/8/8/8/8/4K3 b - - 0 1", 0, 0, 0, 1100, -600},
                      MakeCase{"WhiteTakesRookPromotingToKnight", "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8n",
                               "1N2k3/8/8/8/8/8/8/4K3 b - - 0 1", 0, 0, 0, 300, -600},
                      MakeCase{"BlackTakesRookH1PromotingToRook", "4k3/8/8/8/8/8/6p1/4K2R b K - 0 1", "g2h1r",
                               "4k3/8/8/8/8/8/8/4K2r w - - 0 1", 0, 0, 0, -600, 500},
                      MakeCase{"BlackTakesKnightPromotingToBishop", "4k3/8/8/8/8/8/1p6/2N1K3 b - - 0 1", "b2c1b",
                               "4k3/8/8/8/8/8/8/2b1K3 w - - 0 1", 0, 0, 0, -400, 300}),
    [](const auto& test) { return std::string(test.param.name); });

// The moving piece is read from the board; the word's piece field is only a label.
TEST(MakeMove, ReadsTheMovingPieceFromTheBoard) {
  Position pos = from_fen("4k3/8/8/8/8/8/8/R3K3 w Q - 0 1");
  const Bitboard& bitboard = pos.record();
  const Bitboard before = bitboard;
  const Move m = make_move_word(0, MOVE_SIMPLE, 0, 16, KNIGHT);  // a1a3, labelled a knight
  make_move<WHITE>(pos, m, 0);
  // Square 16 is a3. Had make trusted the label, a knight would stand here and the rook bitboard
  // would still show a1.
  EXPECT_EQ(bitboard.white_name_from_coord[16], ROOK);
  EXPECT_EQ(bitboard.white_piece[ROOK], square_bit[16]);
  EXPECT_EQ(bitboard.white_piece[KNIGHT], 0u);
  EXPECT_EQ(bitboard.castling_Q, 0);  // the rook rule applies
  unmake_move<WHITE>(pos, m, 0);
  EXPECT_TRUE(same_position(bitboard, before));
}

// Moves made at increasing plies and unmade in reverse order come back to
// the start, each ply's undo entry serving its own move.
TEST(MakeMove, NestedPliesUnwindToTheStart) {
  Position pos = with_material("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1");
  const Bitboard& bitboard = pos.record();
  const Bitboard start = bitboard;
  // En passant removes the pawn on d5, Black castles and brings a rook to f8, the white rook takes
  // on a8 and gives up the Q right, the f8 rook recaptures, and White castles with the K right
  // still held. The order matters: f8a8 exists only after e8g8 has put a rook on f8.
  const char* line[] = {"e5d6", "e8g8", "a1a8", "f8a8", "e1g1"};
  Move moves[5];
  for (u8 ply = 0; ply < 5; ++ply) {
    // Looked up in the current position, so the earlier moves must already be made. A result of 0
    // means not found.
    moves[ply] = find_move(pos, line[ply]);
    ASSERT_NE(moves[ply], 0u) << line[ply];
    make(pos, moves[ply], ply);
    ASSERT_TRUE(consistent(bitboard));
  }
  Bitboard want;
  read_fen(want, "position fen r5k1/8/3P4/8/8/8/8/5RK1 b - - 0 1");
  EXPECT_EQ(bitboard.all_piece, want.all_piece);
  EXPECT_EQ(bitboard.castling_K | bitboard.castling_Q | bitboard.castling_k | bitboard.castling_q, 0);
  EXPECT_EQ(bitboard.value_white_material, start.value_white_material - 600);
  // Black loses the pawn taken en passant, 100, and the rook on a8, 600; White loses only the rook
  // retaken there.
  EXPECT_EQ(bitboard.value_black_material, start.value_black_material - 100 - 600);
  // After a make the turn has passed, so the mover is the opposite of the side to move, and this
  // holds again after each unmake. The counter is an int because an unsigned one would never fall
  // below 0 and the loop would not end.
  for (int ply = 4; ply >= 0; --ply) unmake(pos, opposite(pos.side_to_move()), moves[ply], static_cast<u8>(ply));
  EXPECT_TRUE(same_position(bitboard, start));
}

// The capture-line make leaves the record as the whole make does, but for
// the castling rights, which it leaves as they were: a rook taken on its
// corner, a king or rook that captures, en passant and the promotions. The
// scope's end restores the record.
TEST(MakeMove, CaptureLineMakeDiffersOnlyInTheCastlingRights) {
  const char* positions[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r3k2r/1P4P1/8/3pP3/8/8/6p1/R3K2R w KQkq d6 0 1",
      "r3k2r/1P6/8/8/3pP3/8/1p4p1/R3K2R b KQkq e3 0 1",
      "r3k2r/R6R/8/8/8/8/r6r/R3K2R w KQkq - 0 1",
  };
  int captures_seen = 0;
  for (const char* fen : positions) {
    const Position start = with_material(fen);
    const MoveList list = capture_list(start);
    with_side(start.side_to_move(), [&](auto side) {
      for (int i = 0; i < list.capture_count; ++i) {
        const Move m = list.move[i];
        Position whole = start, line = start;
        make_move<side>(whole, m, kPly);
        {
          // The constructor makes the move and the end of the object's life takes it back, so the
          // line position has to be inspected inside these braces and the restored record after
          // them.
          const CaptureLineMove<side> made(line, m, kPly);
          // Starts from the result of the whole make and puts the old rights back. When a rook is
          // taken on a8, for example, the whole make clears q while the line make leaves it set.
          Bitboard want = whole.record();
          want.castling_K = start.record().castling_K;
          want.castling_Q = start.record().castling_Q;
          want.castling_k = start.record().castling_k;
          want.castling_q = start.record().castling_q;
          EXPECT_TRUE(same_position(line.record(), want)) << fen << " " << move_text(m);
          // The saved bytes match in full, rights included, although the line make does not change
          // the rights.
          EXPECT_EQ(0, std::memcmp(&line.record().undo[kPly], &whole.record().undo[kPly], sizeof(UndoEntry)));
        }
        EXPECT_TRUE(same_position(line.record(), start.record())) << fen << " " << move_text(m);
        ++captures_seen;
      }
    });
  }
  // Guards against an empty success: if generation returned few captures, the comparisons above
  // would hardly run and still pass.
  EXPECT_GT(captures_seen, 30);
}

}  // namespace

// The checked build stops a read of what a capture-line make leaves stale.
TEST(MakeMoveDeathTest, CaptureLineKeyAndRightsAreNotRead) {
  // GTEST_SKIP returns from the test, so the death checks below do not run in an unchecked build.
  if constexpr (!CHECKED_BUILD) GTEST_SKIP() << "only the checked build keeps the stale-field bookkeeping";
  Position pos = with_material("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  const Move m = find_move(pos, "a1a8");
  ASSERT_NE(m, 0u);
  const CaptureLineMove<WHITE> made(pos, m, 1);
  // The statement runs in a child process whose error output is matched against the pattern. The
  // parent survives with the move still made and can go on to the second check.
  EXPECT_DEATH((void)pos.key(), "key");
  // The rook on h8 plays no part in a1a8, and a whole make would keep this right. The read is
  // stopped all the same, because the right counts as stale while the line move stands.
  EXPECT_DEATH((void)pos.may_castle_short<BLACK>(), "castling rights");
}
