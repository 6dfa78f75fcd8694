// Position keys: the incremental update after every kind of move equals the
// key computed from scratch, the fixed side, castling and en passant terms,
// the null-move change and its restore, and the game and ply key histories.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "../support/movegen_support.h"
#include "board/game_history.h"
#include "board/keys.h"

using namespace test_support;

namespace {

class Keys : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { init_zobrist_keys(); }

  // Sets up pos from fen and gives its key.
  u64 key_of(const std::string& fen) {
    load(pos, fen);
    compute_hash_key(pos);
    return pos.key();
  }

  Position pos;
};

struct UpdateCase {
  const char* name;
  const char* fen;
  const char* move;
};

void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.fen << " " << c.move; }

class KeyUpdate : public Keys, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(KeyUpdate, EqualsTheKeyFromScratch) {
  const u64 before = key_of(GetParam().fen);
  const Move m = find_move(pos, GetParam().move);
  ASSERT_NE(m, 0u) << GetParam().move;
  constexpr u8 ply = 3;
  with_side(pos.side_to_move(), [&](auto side) {
    make_move<side>(pos, m, ply);
    update_hash_key<side>(pos, m, pos.undo(ply));
  });
  const u64 updated = pos.key();
  EXPECT_NE(updated, before);
  EXPECT_EQ(updated, full_key(pos));
}

INSTANTIATE_TEST_SUITE_P(
    Hash, KeyUpdate,
    ::testing::Values(
        UpdateCase{"WhiteQuiet", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1f3"},
        UpdateCase{"WhiteDoubleStepCreatesPassant", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4"},
        UpdateCase{"BlackDoubleStepReplacesPassant", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
                   "d7d5"},
        UpdateCase{"BlackQuietCancelsPassant", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "g8f6"},
        UpdateCase{"WhiteCapture", "4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5"},
        UpdateCase{"BlackCapture", "4k3/8/8/4p3/3N4/8/8/4K3 b - - 0 1", "e5d4"},
        UpdateCase{"WhiteCastlesLong", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1"},
        UpdateCase{"WhiteCastlesShort", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1"},
        UpdateCase{"WhiteCastlesWithOneRight", "r3k2r/8/8/8/8/8/8/R3K2R w Kkq - 0 1", "e1g1"},
        UpdateCase{"BlackCastlesLong", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8"},
        UpdateCase{"BlackCastlesShort", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8"},
        UpdateCase{"WhiteKingClearsRights", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1f1"},
        UpdateCase{"BlackRookClearsOneRight", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "a8b8"},
        UpdateCase{"RookTakesRookClearsBothSides", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a8"},
        UpdateCase{"WhiteEnPassant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6"},
        UpdateCase{"BlackEnPassant", "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", "d4e3"},
        UpdateCase{"WhitePromotesToQueen", "4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q"},
        UpdateCase{"WhitePromotesToKnight", "4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8n"},
        UpdateCase{"BlackPromotesToRook", "4k3/8/8/8/8/8/p7/4K3 b - - 0 1", "a2a1r"},
        UpdateCase{"WhiteTakesCornerRookPromoting", "r3k3/1P6/8/8/8/8/8/4K3 w q - 0 1", "b7a8b"},
        UpdateCase{"BlackTakesCornerRookPromoting", "4k3/8/8/8/8/8/6p1/4K2R b K - 0 1", "g2h1q"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(Keys, SideToMoveIsOneFixedKey) {
  const u64 white = key_of("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  const u64 black = key_of("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
  EXPECT_EQ(white ^ black, key_colour_move);
}

TEST_F(Keys, EnPassantTermMixesInTheFileAndRankBytes) {
  const u64 with = key_of("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
  ASSERT_TRUE(pos.has_en_passant());
  pos.record().taking_passage_yes = 0;                     // the flag alone goes: the file and rank bytes stay
  EXPECT_EQ(with ^ full_key(pos), 0x6be8c34538f83f17ULL);  // yes ^ x-key ^ y-key ^ 3 ^ 5
}

TEST_F(Keys, PieceTermsAreTheTableEntries) {
  EXPECT_EQ(key_of("8/8/8/8/8/8/8/K6k b - - 0 1"), piece_keys[1][KING][0] ^ piece_keys[0][KING][7]);
}

// Before the first "uci" the piece keys are zero and only the fixed keys remain.
TEST_F(Keys, WithoutPieceKeysOnlyFixedKeysRemain) {
  static u64 saved[2][7][64];
  std::memcpy(saved, piece_keys, sizeof saved);
  std::memset(piece_keys, 0, sizeof piece_keys);
  const u64 start = key_of("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  std::memcpy(piece_keys, saved, sizeof saved);
  EXPECT_EQ(start, 0x11cdeca312e85de0ULL);  // side to move and the four rights
}

// The null move drops the en passant term and flips the side; applied again
// once the fields are restored it gives the key back. Making and unmaking
// the null move does both to the position.
TEST_F(Keys, NullMoveAndRestore) {
  for (const char* fen :
       {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
        "4k3/8/8/8/8/8/8/4K3 w - - 0 1"}) {
    const u64 before = key_of(fen);
    Bitboard& b = pos.record();
    const Bitboard saved = b;
    const u64 nulled = null_move_key(b);
    b.taking_passage_yes = b.taking_passage_x = b.taking_passage_y = 0;
    b.colour_move ^= 1;
    EXPECT_EQ(nulled, full_key(pos)) << fen;
    Bitboard passed = b;
    passed.hash_key = nulled;

    pos.set_key(nulled);
    b.colour_move = saved.colour_move;
    b.taking_passage_yes = saved.taking_passage_yes;
    b.taking_passage_x = saved.taking_passage_x;
    b.taking_passage_y = saved.taking_passage_y;
    pos.set_key(null_move_key(b));
    EXPECT_EQ(pos.key(), before) << fen;
    EXPECT_TRUE(same_position(b, saved)) << fen;

    const NullMoveUndo undo = make_null_move(pos);
    EXPECT_TRUE(same_position(b, passed)) << fen;
    unmake_null_move(pos, undo);
    EXPECT_TRUE(same_position(b, saved)) << fen;
  }
}

TEST_F(Keys, HistoriesStartFromTheirIndices) {
  GameHistory game;
  game.game_keys_last = 77;
  game.init_game_keys();
  EXPECT_EQ(game.game_keys_last, 77);  // left alone
  for (int i = 0; i < GAME_KEYS; ++i) ASSERT_EQ(game.game_keys[i], static_cast<u64>(i));

  game.store_game_key(0xfeedfacecafebeefULL, 998);
  EXPECT_EQ(game.game_keys[998], 0xfeedfacecafebeefULL);
  EXPECT_EQ(game.game_keys_last, 998);
  EXPECT_EQ(game.game_keys[999], 999u);
}

}  // namespace
