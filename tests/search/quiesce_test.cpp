// Quiescence search: standing pat, delta pruning by the victims it leaves to
// the generator, the king-capture score, the PV leaf, the position restored,
// and the static score it stands on.
#include "search/quiesce.h"

#include <gtest/gtest.h>

#include <set>

#include "search_fixture.h"

using namespace search_test;

namespace {

class Quiescence : public SearchFixture {
 protected:
  // The quiescence of the side to move; the position, both occupancy words
  // included, must be as before.
  static i32 quiesce_checked(i32 alpha, i32 beta, u8 ply, bool pv_node) {
    Bitboard before;
    copy_bitboard(before, bitboard);
    const i32 v = quiesce_node(alpha, beta, ply, pv_node);
    EXPECT_EQ(bitboard.all_white_piece, before.all_white_piece);
    EXPECT_EQ(bitboard.all_black_piece, before.all_black_piece);
    EXPECT_TRUE(same_position(before, bitboard));
    return v;
  }
};

bool white_to_move() { return bitboard.colour_move == 1; }

// Offsets towards the side to move's bound: White's alpha = s + offset,
// Black's beta = s - offset.
i32 own_bound(i32 s, i32 offset) { return white_to_move() ? s + offset : s - offset; }

constexpr const char* kKiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
constexpr const char* kKiwipeteBlack = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1";

TEST_F(Quiescence, StandPatAtOrPastTheFarBoundReturnsAtOnce) {
  for (const char* fen : {kKiwipete, kKiwipeteBlack}) {
    SCOPED_TRACE(fen);
    load(fen);
    const i32 s = recounted_static_score();
    const bool white = white_to_move();
    for (const i32 margin : {0, 1, 500}) {
      fill(quiesce_lists[4]);
      fill(pv_store);
      // White: beta at or below s; Black: alpha at or above s.
      const i32 alpha = white ? s - margin - 100 : s + margin, beta = white ? s - margin : s + margin + 100;
      EXPECT_EQ(quiesce_checked(alpha, beta, 4, true), s);
      EXPECT_TRUE(untouched(quiesce_lists[4]));  // no list generated
      EXPECT_TRUE(untouched(pv_store));
    }
  }
}

// Black pawn d5 the only victim; a knight d5, a rook f5, a queen a4 and a
// pawn b5 all attacked; and their mirrors with Black to move.
constexpr const char* kPawnVictim = "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1";
constexpr const char* kPawnVictimBlack = "4k3/8/8/3p4/4P3/8/8/4K3 b - - 0 1";
constexpr const char* kFourVictims = "4k3/8/8/1p1n1r2/q3P3/2N5/8/4K3 w - - 0 1";
constexpr const char* kFourVictimsBlack = "4k3/8/2n5/Q3p3/1P1N1R2/8/8/4K3 b - - 0 1";
// The rook a5 sees the pawn c5 and, behind it, the rook f5.
constexpr const char* kBehindThePawn = "4k3/8/8/R1p2r2/8/8/8/6K1 w - - 0 1";

std::multiset<u32> generated_victims(u8 ply) {
  std::multiset<u32> out;
  const MoveList& list = quiesce_lists[ply];
  for (int i = 0; i < list.capture_count; ++i) out.insert(move_captured(list.move[i]));
  return out;
}

TEST_F(Quiescence, DeltaPruningLeavesOnlyVictimsWorthTheDeficit) {
  using V = std::multiset<u32>;
  const struct {
    const char* fen;
    i32 offset;  // distance of the own bound beyond the stand-pat score
    V victims;
  } cases[] = {
      {kPawnVictim, 160, V{PAWN}},
      {kPawnVictim, 161, V{}},
      {kPawnVictimBlack, 160, V{PAWN}},
      {kPawnVictimBlack, 161, V{}},
      {kFourVictims, 160, V{PAWN, KNIGHT, KNIGHT, ROOK, QUEEN}},
      {kFourVictims, 161, V{KNIGHT, KNIGHT, ROOK, QUEEN}},
      {kFourVictims, 500, V{KNIGHT, KNIGHT, ROOK, QUEEN}},
      {kFourVictims, 501, V{ROOK, QUEEN}},
      {kFourVictims, 600, V{ROOK, QUEEN}},
      {kFourVictims, 700, V{ROOK, QUEEN}},
      {kFourVictims, 701, V{QUEEN}},
      {kFourVictims, 800, V{QUEEN}},
      {kFourVictimsBlack, 161, V{KNIGHT, KNIGHT, ROOK, QUEEN}},
      {kFourVictimsBlack, 600, V{ROOK, QUEEN}},
      {kFourVictimsBlack, 800, V{QUEEN}},
      // A pawn taken out of the victims still blocks the ray.
      {kBehindThePawn, 160, V{PAWN}},
      {kBehindThePawn, 161, V{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " offset " + std::to_string(c.offset));
    load(c.fen);
    const i32 s = recounted_static_score();
    const i32 bound = own_bound(s, c.offset);
    const i32 alpha = white_to_move() ? bound : bound - 1000, beta = white_to_move() ? bound + 1000 : bound;
    const i32 v = quiesce_checked(alpha, beta, 3, false);
    EXPECT_EQ(generated_victims(3), c.victims);
    // With nothing to capture the node returns s moved 160 towards its bound.
    if (c.victims.empty()) {
      EXPECT_EQ(v, own_bound(s, 160));
    }
  }
}

TEST_F(Quiescence, WithNoCaptureTheStandPatIsReturned) {
  for (const char* fen : {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "4k3/4p3/8/8/8/8/8/4K3 b - - 0 1"}) {
    SCOPED_TRACE(fen);
    load(fen);
    const i32 s = recounted_static_score();
    EXPECT_EQ(quiesce_checked(-INFINITE_SCORE, INFINITE_SCORE, 2, false), s);
    // Far off the bound: delta pruning moves it 160 towards it.
    EXPECT_EQ(quiesce_checked(own_bound(s, 1000) - 1, own_bound(s, 1000) + 1, 2, false), own_bound(s, 160));
  }
}

TEST_F(Quiescence, CapturingTheKingScoresTheMateLessThePly) {
  const struct {
    const char* fen;
    i32 score;
  } cases[] = {
      {"4k2R/8/8/8/8/8/8/4K3 w - - 0 1", MATE_SCORE - 3000},     // the rook takes the black king
      {"4K2r/8/8/8/8/8/8/4k3 b - - 0 1", -(MATE_SCORE - 3000)},  // and the mirror
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fen);
    load(c.fen);
    fill(pv_store);
    for (int p = 0; p < 3; ++p) pv_store.path[p] = 500 + p;
    EXPECT_EQ(quiesce_checked(-INFINITE_SCORE, INFINITE_SCORE, 3, true), c.score);
    const PvLine& line = pv_store.PV_best_point;
    EXPECT_EQ(line.length, 3);
    EXPECT_EQ(line.score_move, c.score);
    for (int p = 0; p < 3; ++p) EXPECT_EQ(line.moves[p], static_cast<Move>(500 + p));
  }
}

TEST_F(Quiescence, AnIllegalCaptureIsRefutedByTheKingCaptureInTheChild) {
  // The black king may take the pawn d4 only into the pawn c3's attack; the
  // child then takes the king at ply 3, and Black prefers standing pat.
  load("8/8/8/4k3/3P4/2P5/8/4K3 b - - 0 1");
  const i32 s = recounted_static_score();
  fill(quiesce_lists[3]);
  EXPECT_EQ(quiesce_checked(-INFINITE_SCORE, INFINITE_SCORE, 2, false), s);
  // The child generated White's captures, the king capture first.
  ASSERT_FALSE(untouched(quiesce_lists[3]));
  EXPECT_EQ(move_captured(quiesce_lists[3].move[0]), KING);
}

TEST_F(Quiescence, PvLeafRecordsThePathWithItsStandPat) {
  const char* fens[] = {
      "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",            // no capture at all
      "4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1",         // Qxd5 loses the queen
      "3qk3/8/8/8/3P4/2P5/8/4K3 b - - 0 1",         // the mirror
  };
  for (const char* fen : fens) {
    SCOPED_TRACE(fen);
    load(fen);
    const i32 s = recounted_static_score();
    fill(pv_store);
    for (int p = 0; p < 4; ++p) pv_store.path[p] = 700 + p;
    EXPECT_EQ(quiesce_checked(s - 50, s + 50, 4, true), s);
    const PvLine& line = pv_store.PV_best_point;
    EXPECT_EQ(line.length, 4);
    EXPECT_EQ(line.score_move, s);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(line.moves[p], static_cast<Move>(700 + p));
  }
}

// ---------------------------------------------------------------------------
// The static score the nodes stand on

// Walks every capture sequence up to depth plies deep, with no pruning, and
// checks at each position that the material sums the stand pat reads agree
// with a recount of the pieces, and that each unmake restores them.
void walk_captures(u8 ply, int depth, int& positions) {
  ++positions;
  EXPECT_EQ(bitboard.value_white_material, recount(bitboard.white_piece));
  EXPECT_EQ(bitboard.value_black_material, recount(bitboard.black_piece));
  if (depth == 0 || !bitboard.white_piece[KING] || !bitboard.black_piece[KING]) return;
  MoveList& list = quiesce_lists[ply];
  list = MoveList{};
  const bool white = white_to_move();
  if (white) generate_captures<WHITE>(list, bitboard);
  else generate_captures<BLACK>(list, bitboard);
  for (int i = 0; i < list.capture_count; ++i) {
    const u16 w = bitboard.value_white_material, b = bitboard.value_black_material;
    const u8 index = static_cast<u8>(i);
    if (white) make_move<WHITE>(list, index, ply);
    else make_move<BLACK>(list, index, ply);
    walk_captures(static_cast<u8>(ply + 1), depth - 1, positions);
    if (white) unmake_move<WHITE>(list, index, ply);
    else unmake_move<BLACK>(list, index, ply);
    EXPECT_EQ(bitboard.value_white_material, w);
    EXPECT_EQ(bitboard.value_black_material, b);
  }
}

TEST_F(Quiescence, MaterialSumsAgreeWithARecountThroughoutTheCaptureTree) {
  const char* fens[] = {
      kKiwipete, kKiwipeteBlack,
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",  // promotions with capture
      "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",                                 // en passant
  };
  for (const char* fen : fens) {
    SCOPED_TRACE(fen);
    load(fen);
    int positions = 0;
    walk_captures(1, 4, positions);
    EXPECT_GT(positions, 1);
  }
}

TEST_F(Quiescence, PvScoreIsTheRecountedStaticScoreAtTheEndOfItsLine) {
  const char* fens[] = {
      kKiwipete, kKiwipeteBlack, kFourVictims, kFourVictimsBlack,
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
  };
  int lines_with_captures = 0;
  for (const char* fen : fens) {
    SCOPED_TRACE(fen);
    load(fen);
    const u8 ply = 2;
    const i32 v = quiesce_checked(-INFINITE_SCORE, INFINITE_SCORE, ply, true);
    const PvLine line = pv_store.PV_best_point;
    ASSERT_EQ(line.score_move, v);
    ASSERT_GE(line.length, ply);
    // Play the captures of the line and stand on the position they reach.
    MoveList lists[PLY_TABLE];
    int made = 0;
    for (int p = ply; p < line.length; ++p, ++made) {
      lists[p] = all_moves();
      int i = 0;
      while (i < lists[p].capture_count && lists[p].move[i] != line.moves[p]) ++i;
      ASSERT_LT(i, lists[p].capture_count) << "not a capture at ply " << p;
      if (white_to_move()) make_move<WHITE>(lists[p], static_cast<u8>(i), static_cast<u8>(p));
      else make_move<BLACK>(lists[p], static_cast<u8>(i), static_cast<u8>(p));
    }
    EXPECT_EQ(recounted_static_score(), v);
    lines_with_captures += made > 0;
    for (int p = ply + made - 1; p >= ply; --p) {
      int i = 0;
      while (lists[p].move[i] != line.moves[p]) ++i;
      if (white_to_move()) unmake_move<BLACK>(lists[p], static_cast<u8>(i), static_cast<u8>(p));
      else unmake_move<WHITE>(lists[p], static_cast<u8>(i), static_cast<u8>(p));
    }
  }
  EXPECT_GE(lines_with_captures, 3);
}

}  // namespace
