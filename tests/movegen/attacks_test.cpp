// King-attack tests: the code of the first attacker in the fixed order
// (straight rays, diagonals, knights, king, pawns), the pawn tests at the
// board's edges and the rank thresholds of each colour, and a missing king.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "../support/movegen_support.h"
#include "movegen/attacks.h"
#include "movegen/perft.h"

using namespace test_support;

namespace {

struct AttackCase {
  const char* name;
  const char* fen;
  u8 white;  // white_king_attacked
  u8 black;  // black_king_attacked
};

void PrintTo(const AttackCase& c, std::ostream* os) { *os << c.fen; }

class KingAttacked : public ::testing::TestWithParam<AttackCase> {};

TEST_P(KingAttacked, FirstAttackerCode) {
  const Position pos = from_fen(GetParam().fen);
  EXPECT_EQ(king_attacked<WHITE>(pos), GetParam().white);
  EXPECT_EQ(king_attacked<BLACK>(pos), GetParam().black);
}

INSTANTIATE_TEST_SUITE_P(
    Attacks, KingAttacked,
    ::testing::Values(AttackCase{"RookOnFile", "4r2k/8/8/8/8/8/8/4K3 w - - 0 1", ROOK, 0},
                      AttackCase{"RookBlockedByOwnPiece", "4r2k/8/8/8/4N3/8/8/4K3 w - - 0 1", 0, 0},
                      AttackCase{"RookBlockedByOpponentPiece", "4r2k/8/8/8/4n3/8/8/4K3 w - - 0 1", 0, 0},
                      AttackCase{"QueenOnRank", "7k/8/8/8/8/8/8/q3K3 w - - 0 1", QUEEN, 0},
                      AttackCase{"BishopBehindKnight", "7k/8/8/8/8/2b5/3n4/4K3 w - - 0 1", 0, 0},
                      AttackCase{"BishopOnDiagonal", "7k/8/8/8/8/2b5/8/4K3 w - - 0 1", BISHOP, 0},
                      AttackCase{"RookOnDiagonalIsNoAttacker", "7k/8/8/8/8/2r5/8/4K3 w - - 0 1", 0, 0},
                      AttackCase{"BishopOnFileIsNoAttacker", "4b2k/8/8/8/8/8/8/4K3 w - - 0 1", 0, 0},
                      AttackCase{"Knight", "7k/8/8/8/8/3n4/8/4K3 w - - 0 1", KNIGHT, 0},
                      // Rays before knights; north before west; straight before diagonal.
                      AttackCase{"RookAndKnight", "4r2k/8/8/8/8/3n4/8/4K3 w - - 0 1", ROOK, 0},
                      AttackCase{"NorthQueenBeforeWestRook", "4q2k/8/8/8/8/8/8/r3K3 w - - 0 1", QUEEN, 0},
                      AttackCase{"StraightBeforeDiagonal", "7k/8/8/8/7q/8/8/r3K3 w - - 0 1", ROOK, 0},
                      AttackCase{"DiagonalBeforeKnight", "7k/8/8/8/7b/3n4/8/4K3 w - - 0 1", BISHOP, 0},
                      AttackCase{"KnightBeforeKing", "8/8/8/8/8/3n4/4k3/4K3 w - - 0 1", KNIGHT, KING},
                      AttackCase{"KingBeforePawn", "8/8/8/8/8/8/3k1p2/4K3 w - - 0 1", KING, KING},
                      AttackCase{"AdjacentKings", "8/8/8/8/8/8/8/Kk6 w - - 0 1", KING, KING},
                      // White's pawn test: k + 7 unless on file a, k + 9 unless on file h.
                      AttackCase{"WhiteA4PawnH4Wraps", "7k/8/8/8/K6p/8/8/8 w - - 0 1", 0, 0},
                      AttackCase{"WhiteA4PawnB5", "7k/8/8/1p6/K7/8/8/8 w - - 0 1", PAWN, 0},
                      AttackCase{"WhiteH4PawnA6Wraps", "7k/8/p7/8/7K/8/8/8 w - - 0 1", 0, 0},
                      AttackCase{"WhiteH4PawnG5", "7k/8/8/6p1/7K/8/8/8 w - - 0 1", PAWN, 0},
                      AttackCase{"WhiteE4PawnD5", "7k/8/8/3p4/4K3/8/8/8 w - - 0 1", PAWN, 0},
                      AttackCase{"WhiteE4PawnBehind", "7k/8/8/8/4K3/3p4/8/8 w - - 0 1", 0, 0},
                      AttackCase{"WhiteH7PawnOnG8", "6p1/7K/8/8/8/8/8/k7 w - - 0 1", PAWN, 0},
                      // Black's pawn test: k - 7 unless on file h, k - 9 unless on file a,
                      // skipped for squares 0 to 13.
                      AttackCase{"BlackA5PawnH3Wraps", "8/8/8/k7/8/7P/8/7K w - - 0 1", 0, 0},
                      AttackCase{"BlackA5PawnB4", "8/8/8/k7/1P6/8/8/7K w - - 0 1", 0, PAWN},
                      AttackCase{"BlackH5PawnA5Wraps", "8/8/8/P6k/8/8/8/K7 w - - 0 1", 0, 0},
                      AttackCase{"BlackH5PawnG4", "8/8/8/7k/6P1/8/8/K7 w - - 0 1", 0, PAWN},
                      AttackCase{"BlackE3PawnD2", "8/8/8/8/8/4k3/3P4/K7 w - - 0 1", 0, PAWN},
                      AttackCase{"BlackG2PawnH1", "K7/8/8/8/8/8/6k1/7P w - - 0 1", 0, PAWN},
                      AttackCase{"BlackG2PawnF1", "K7/8/8/8/8/8/6k1/5P2 w - - 0 1", 0, PAWN},
                      AttackCase{"BlackF2BelowThreshold", "K7/8/8/8/8/8/5k2/4P1P1 w - - 0 1", 0, 0},
                      AttackCase{"BlackA2BelowThreshold", "K7/8/8/8/8/8/k7/1P6 w - - 0 1", 0, 0},
                      // A side without a king is never attacked, whatever stands around.
                      AttackCase{"NoWhiteKing", "4k3/8/8/8/8/8/3p4/r7 w - - 0 1", 0, 0},
                      AttackCase{"NoBlackKing", "R7/8/8/8/8/8/8/4K3 w - - 0 1", 0, 0},
                      AttackCase{"NoKings", "8/8/8/8/8/8/8/8 w - - 0 1", 0, 0}),
    [](const auto& test) { return std::string(test.param.name); });

// The castling-square tests answer for any square, pawns included.
TEST(SquareAttacked, ByEachKindOfPiece) {
  Position pos = from_fen("4k3/8/8/8/8/8/2p5/4K3 w - - 0 1");  // pawn c2 attacks b1 and d1
  EXPECT_TRUE(square_attacked_by<BLACK>(pos, 3));
  EXPECT_FALSE(square_attacked_by<BLACK>(pos, 2));
  load(pos, "4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  EXPECT_TRUE(square_attacked_by<BLACK>(pos, 59));  // the black king's own neighbour
  EXPECT_FALSE(square_attacked_by<BLACK>(pos, 4));
  load(pos, "4k3/2P5/8/8/8/8/8/4K3 w - - 0 1");  // pawn c7 attacks b8 and d8
  EXPECT_TRUE(square_attacked_by<WHITE>(pos, 59));
  EXPECT_FALSE(square_attacked_by<WHITE>(pos, 58));
  load(pos, "4k3/8/8/8/8/8/8/3RK3 w - - 0 1");
  EXPECT_TRUE(square_attacked_by<WHITE>(pos, 59));
}

// Positions where the shortcut that skips the attack test must not apply:
// an en passant capture whose victim, not the mover, stood between the king
// and a slider, and a mover already in check. Counts from an independent
// program.
TEST(LegalityShortcut, DefersToTheAttackTestWhereAMoveCanExposeTheKing) {
  const struct {
    const char* fen;
    int depth;
    u64 count;
  } cases[] = {
      {"4k3/1b6/8/3pP3/8/8/8/7K w - d6 0 1", 3, 228},  // exd6 would open b7-h1
      {"7k/8/8/1K1pP2r/8/8/8/8 w - d6 0 1", 3, 735},   // exd6 would open the rank
      {"8/8/8/8/k2Pp2Q/8/8/3K4 b - d3 0 1", 3, 863},   // exd3 would open the rank
  };
  for (const auto& c : cases) {
    Position pos = from_fen(c.fen);
    EXPECT_EQ(perft(pos, c.depth), c.count) << c.fen;
  }
}

// The attack sets against a walk of each ray square by square, on random
// boards of every density, for every square.
u64 walked_attacks(int s, u64 occupied, const int (&steps)[4][2]) {
  u64 set = 0;
  for (const auto& step : steps)
    for (int f = file_of(s) + step[0], r = rank_of(s) + step[1]; f >= 0 && f < 8 && r >= 0 && r < 8;
         f += step[0], r += step[1]) {
      set |= u64{1} << square_at(f, r);
      if (occupied >> square_at(f, r) & 1) break;
    }
  return set;
}

constexpr int straight[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
constexpr int diagonal[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

TEST(SliderAttacks, MatchARayWalkOnRandomBoards) {
  std::mt19937_64 random(20261221);
  for (int trial = 0; trial < 2000; ++trial) {
    // AND-ing a few random words thins the board: densities from 1/2 to 1/32.
    u64 occupied = random();
    for (int thin = trial % 5; thin > 0; --thin) occupied &= random();
    for (int s = 0; s < 64; ++s) {
      ASSERT_EQ(rook_attacks(s, occupied), walked_attacks(s, occupied, straight)) << s << " " << occupied;
      ASSERT_EQ(bishop_attacks(s, occupied), walked_attacks(s, occupied, diagonal)) << s << " " << occupied;
    }
  }
}

// Every set of pieces on a square's blocking squares (its rays without their
// last squares) must find its own attack set: a multiplier that sends two
// sets with different answers to one entry fails here. (A blocking square
// missing from the mask fails the random boards above.)
TEST(SliderAttacks, BishopsMatchARayWalkForEveryBlockerSet) {
  for (int s = 0; s < 64; ++s) {
    const u64 mask = bishop_magics[s].mask;
    u64 occupied = 0;
    do {
      ASSERT_EQ(bishop_attacks(s, occupied), walked_attacks(s, occupied, diagonal)) << s << " " << occupied;
      occupied = (occupied - mask) & mask;
    } while (occupied);
  }
}

}  // namespace
