// Quiescence search: standing pat, delta pruning by the victims it leaves to
// the generator, the king-capture score, the PV leaf, the position restored,
// and the static score it stands on.
#include "search/quiesce.h"

#include <gtest/gtest.h>

#include <set>

#include "../support/search_support.h"

using namespace search_test;

namespace {

class Quiescence : public SearchFixture {
 protected:
  // The quiescence of the side to move; the position, both occupancy words
  // included, must be as before.
  static i32 quiesce_checked(i32 alpha, i32 beta, u8 ply, bool pv_node) {
    const Bitboard before = pos().record();
    const i32 v = quiesce_node(alpha, beta, ply, pv_node);
    EXPECT_EQ(pos().occupancy<WHITE>(), before.all_white_piece);
    EXPECT_EQ(pos().occupancy<BLACK>(), before.all_black_piece);
    EXPECT_TRUE(same_position(before, pos().record()));
    return v;
  }
};

// Offsets towards the side to move's bound: White's alpha = s + offset,
// Black's beta = s - offset.
i32 own_bound(i32 s, i32 offset) { return white_to_move() ? s + offset : s - offset; }

constexpr const char* kKiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
constexpr const char* kKiwipeteBlack = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1";

TEST_F(Quiescence, StandPatAtOrPastTheFarBoundReturnsAtOnce) {
  for (const char* fen : {kKiwipete, kKiwipeteBlack}) {
    SCOPED_TRACE(fen);
    load(fen);
    const i32 s = recounted_static_score(pos());
    const bool white = white_to_move();
    for (const i32 margin : {0, 1, 500}) {
      fill(frame(4).captures);
      fill(ctx().pv);
      // White: beta at or below s; Black: alpha at or above s.
      const i32 alpha = white ? s - margin - 100 : s + margin, beta = white ? s - margin : s + margin + 100;
      EXPECT_EQ(quiesce_checked(alpha, beta, 4, true), s);
      EXPECT_TRUE(untouched(frame(4).captures));  // no list generated
      EXPECT_TRUE(untouched(ctx().pv));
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
  const MoveList& list = frame(ply).captures;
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
    const i32 s = recounted_static_score(pos());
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
    const i32 s = recounted_static_score(pos());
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
    fill(ctx().pv);
    for (int p = 0; p < 3; ++p) ctx().pv.path[p] = 500 + p;
    EXPECT_EQ(quiesce_checked(-INFINITE_SCORE, INFINITE_SCORE, 3, true), c.score);
    const PvLine& line = ctx().pv.PV_best_point;
    EXPECT_EQ(line.length, 3);
    EXPECT_EQ(line.score_move, c.score);
    for (int p = 0; p < 3; ++p) EXPECT_EQ(line.moves[p], static_cast<Move>(500 + p));
  }
}

TEST_F(Quiescence, AnIllegalCaptureIsRefutedByTheKingCaptureInTheChild) {
  // The black king may take the pawn d4 only into the pawn c3's attack; the
  // child then takes the king at ply 3, and Black prefers standing pat.
  load("8/8/8/4k3/3P4/2P5/8/4K3 b - - 0 1");
  const i32 s = recounted_static_score(pos());
  fill(frame(3).captures);
  EXPECT_EQ(quiesce_checked(-INFINITE_SCORE, INFINITE_SCORE, 2, false), s);
  // The child generated White's captures, the king capture first.
  ASSERT_FALSE(untouched(frame(3).captures));
  EXPECT_EQ(move_captured(frame(3).captures.move[0]), KING);
}

TEST_F(Quiescence, PvLeafRecordsThePathWithItsStandPat) {
  const char* fens[] = {
      "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",     // no capture at all
      "4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1",  // Qxd5 loses the queen
      "3qk3/8/8/8/3P4/2P5/8/4K3 b - - 0 1",  // the mirror
  };
  for (const char* fen : fens) {
    SCOPED_TRACE(fen);
    load(fen);
    const i32 s = recounted_static_score(pos());
    fill(ctx().pv);
    for (int p = 0; p < 4; ++p) ctx().pv.path[p] = 700 + p;
    EXPECT_EQ(quiesce_checked(s - 50, s + 50, 4, true), s);
    const PvLine& line = ctx().pv.PV_best_point;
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
  Position& p = pos();
  EXPECT_EQ(p.material<WHITE>(), recount<WHITE>(p));
  EXPECT_EQ(p.material<BLACK>(), recount<BLACK>(p));
  if (depth == 0 || !p.pieces<WHITE>(KING) || !p.pieces<BLACK>(KING)) return;
  MoveList& list = frame(ply).captures;
  list = capture_list(p);
  for (int i = 0; i < list.capture_count; ++i) {
    const u16 w = p.material<WHITE>(), b = p.material<BLACK>();
    const Move m = list.move[i];
    with_side(p.side_to_move(), [&](auto side) {
      make_move<side>(p, m, ply);
      walk_captures(static_cast<u8>(ply + 1), depth - 1, positions);
      unmake_move<side>(p, m, ply);
    });
    EXPECT_EQ(p.material<WHITE>(), w);
    EXPECT_EQ(p.material<BLACK>(), b);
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
      kKiwipete,
      kKiwipeteBlack,
      kFourVictims,
      kFourVictimsBlack,
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
  };
  int lines_with_captures = 0;
  for (const char* fen : fens) {
    SCOPED_TRACE(fen);
    load(fen);
    const u8 ply = 2;
    const i32 v = quiesce_checked(-INFINITE_SCORE, INFINITE_SCORE, ply, true);
    const PvLine line = ctx().pv.PV_best_point;
    ASSERT_EQ(line.score_move, v);
    ASSERT_GE(line.length, ply);
    // Play the captures of the line and stand on the position they reach.
    int made = 0;
    for (int p = ply; p < line.length; ++p, ++made) {
      const MoveList list = full_list(pos());
      int i = 0;
      while (i < list.capture_count && list.move[i] != line.moves[p]) ++i;
      ASSERT_LT(i, list.capture_count) << "not a capture at ply " << p;
      with_side(pos().side_to_move(), [&](auto side) { make_move<side>(pos(), line.moves[p], static_cast<u8>(p)); });
    }
    EXPECT_EQ(recounted_static_score(pos()), v);
    lines_with_captures += made > 0;
    for (int p = ply + made - 1; p >= ply; --p)
      with_side(opposite(pos().side_to_move()),
                [&](auto side) { unmake_move<side>(pos(), line.moves[p], static_cast<u8>(p)); });
  }
  EXPECT_GE(lines_with_captures, 3);
}

}  // namespace
