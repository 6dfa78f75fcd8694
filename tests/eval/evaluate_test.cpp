// Static evaluation: hand-computed scores of set positions, the last-rank
// shelter squares, the phase boundary, the colour-mirror property and the
// pawn terms against the rule read pawn by pawn.
#include "eval/evaluate.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "../support/board_support.h"
#include "board/masks.h"
#include "eval/pawn_cache.h"

using namespace test_support;

namespace {

i32 score_of(const std::string& fen) { return evaluate_position(with_material(fen)); }

struct Case {
  const char* fen;
  i32 score;
  const char* why;
};

// Expected values worked out by hand. "end"/"mid" is the phase of the side
// named; a side's phase is set by the opponent's material (<= 1800 end).
const Case kCases[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, "start position: everything cancels"},
    {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", -4,
     "1. e4: +16 centre table e4, -20 no shelter pawn on e2"},
    {"8/8/8/4k3/8/8/4P3/4K3 w - - 0 1", 27, "both end: K e1 0, k e5 -3; e2 +10 file +20 neighbours, bonus 0"},
    {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", 14, "both end: each rook sees 7 squares of its file"},

    // Edge-file and passed pawns (all endgame, kings score 0).
    {"4k3/8/8/8/P7/8/8/4K3 w - - 0 1", 65, "a4: end 15 + file 10 + b-file 10 + passed 30"},
    {"4k3/8/8/8/3P4/8/8/4K3 w - - 0 1", 75, "d4: end 15 + 30 + passed 30"},
    {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", 170, "a7: end 50 + 20 + passed 100"},
    {"4k3/8/1p6/8/P7/8/8/4K3 w - - 0 1", -5,
     "a4: 15 + 10, b6 ahead on b-file so not passed = 25; b6: 10 + 10 + c-file 10, a4 blocks a-file = 30"},
    {"4k3/8/8/4P3/3p4/8/8/4K3 w - - 0 1", 0, "e5 and d4 are both passed (80 each): a pawn behind does not block"},
    {"4k3/8/8/8/8/P7/P7/4K3 w - - 0 1", 60, "a2: 20, a3: 10 + 20 + 20, doubled -10"},

    // Phase boundary: White's king and pawns look at Black's material.
    {"q3k2r/8/8/8/3P4/8/8/4K3 w - - 0 1", 68, "black 1800, white end: d4 15 + 30 + 30; black rook h8 file 7"},
    {"q3k2r/7p/8/8/3P4/8/8/4K3 w - - 0 1", -4,
     "black 1900, white mid: K e1 0 - 60 shelter; d4 centre 16 + 30 + 30; black h7 0 + 20 + bonus 0, rook h8 0"},

    // Rook-corner penalties (White mid, Black end unless said).
    {"r2q2k1/5ppp/8/8/8/8/5PPP/6KR w - - 0 1", -27, "K g1 30 - 50 (rook h1); black rook a8 file 7"},
    {"r2q2k1/5ppp/8/8/8/8/5PPP/R5KR w - - 0 1", -20, "still only -50 with a rook on a1 too; rooks a1, a8 see 7 each"},
    {"3qk2r/1ppp4/8/8/8/8/1PPP4/R1K5 w - - 0 1", -20, "K c1 30 - 50 (rook a1); rooks a1, h8 see 7 each"},
    {"qq2k3/8/8/8/8/8/8/RK6 w - - 0 1", -73, "K b1 30 - 50 - 60 shelter; rook a1 up to the queen on a8 7"},
    {"qq2k3/8/8/8/8/8/8/R2K4 w - - 0 1", -103, "K d1 0 - 50 - 60 shelter; rook a1 7"},
    {"qq2k3/8/8/8/8/8/8/R3K3 w - - 0 1", -53, "K e1: no penalty, 0 - 60; rook 7"},
    {"qq2k3/8/8/8/8/8/8/KR6 w - - 0 1", -3, "K a1: no penalty, 30 - 40 (a1 skips k+7); rook b1 7"},
    {"qq2k3/8/8/8/8/8/8/5K1R w - - 0 1", -103, "K f1 0 - 50 - 60; rook h1 7"},
    {"qq2k3/8/8/8/8/8/8/6RK w - - 0 1", -3, "K h1: no penalty, 30 - 40 (h1 skips k+9); rook g1 7"},

    // Middlegame pawn tables chosen by the own king's square (no Black pawns,
    // so every White pawn is passed).
    {"qq2k3/8/8/8/3P4/P7/5PPP/6K1 w - - 0 1", 227,
     "K g1 30; f2 30, g2 30, h2 20, a3 kingside 1 + 20 + 20, d4 kingside 16 + 30 + 30"},
    {"qq2k3/8/8/8/8/P7/8/7K w - - 0 1", 31, "K h1 30 - 40; a3 kingside 1 + 20 + 20"},
    {"qq2k3/8/8/8/8/7P/PPP5/1K6 w - - 0 1", 151, "K b1 30; a2 20, b2 30, c2 30, h3 queenside 1 + 20 + 20"},

    // Shelter squares taken by number for a king on an edge file.
    {"qq2k3/8/8/8/8/PP6/K6P/8 w - - 0 1", 95, "K a2 -15, h2 a3 b3 shelter it; a3 40, b3 50, h2 20"},
    {"qq2k3/8/8/8/8/PP6/K7/8 w - - 0 1", 55, "without h2: K a2 -15 - 20; a3 40, b3 50"},
    {"8/p6k/6pp/8/8/8/8/QQ2K3 w - - 0 1", -95, "black mid: k h7 -15, a7 h6 g6 shelter it; a7 20, g6 50, h6 40"},

    // A side without a king (a crafted position): no king term, and its
    // middlegame pawns take the centre table.
    {"qq2k3/8/8/8/8/P7/8/8 w - - 0 1", 40, "no White king: a3 centre 0 + 20 + 20; k e8 end 0"},
    {"8/8/p7/8/8/8/8/QQ2K3 w - - 0 1", -40, "no Black king: a6 centre 0 + 20 + 20; K e1 end 0"},

    // Minor pieces and rook file counts.
    {"4k3/8/8/8/n2N4/8/8/2B1K3 w - - 0 1", 2, "N d4 13, B c1 0, black n a4 11"},
    {"4k3/7B/8/8/8/7b/8/4K3 w - - 0 1", 10, "B h7 10; black b h3 0 where the mirror would give 10"},
    {"4k3/8/8/8/r7/8/8/R3K3 w - - 0 1", -4, "R a1 up to a4 = 3; black r a4: 4 up, 3 down to a1"},
    {"4k3/8/8/8/R7/8/8/R3K3 w - - 0 1", 8, "R a1 stops short of its own rook a4: 2; R a4: 4 up, 2 down"},
    {"4k3/8/8/8/R7/8/8/R3K3 w - - 0 1", 8, "own blockers left out: a1 sees 2, a4 sees 4 + 2"},
};

TEST(Evaluate, HandComputedScores) {
  for (const Case& c : kCases) EXPECT_EQ(score_of(c.fen), c.score) << c.fen << "  (" << c.why << ")";
}

// A king on its last rank in the middlegame: shelter squares off the board
// count as missing pawns, 20 each.
TEST(Evaluate, KingOnFarRankCountsOffBoardShelterAsMissing) {
  // White K e8 mid: -20 - 60 (squares 67, 68, 69); Black k e1 end 0.
  EXPECT_EQ(score_of("Q3K3/8/8/8/8/8/8/qq2k3 w - - 0 1"), -80);
  // Black k e1 mid: -20 - 60 (squares -3, -4, -5); White K e8 end 0.
  EXPECT_EQ(score_of("QQ2K3/8/8/8/8/8/8/q3k3 w - - 0 1"), 80);
  // White K a8: k+7 is h8 and is read; a White pawn there (h8 scores
  // centre 0 + 10 + g-file 10) shelters it: -20 - 40 + 20.
  EXPECT_EQ(score_of("K6P/8/8/8/8/8/8/qq2k3 w - - 0 1"), -40);
}

// Only the material sums decide the phase: 1800 is still the endgame, one more is not.
TEST(Evaluate, PhaseBoundaryIsInclusive) {
  Position pos = with_material("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  Bitboard& b = pos.record();  // no move gives these sums: they are written over the record
  b.value_black_material = 1800;
  EXPECT_EQ(evaluate_position(pos), 0);  // K e1 end 0
  b.value_black_material = 1801;
  EXPECT_EQ(evaluate_position(pos), -60);  // K e1 mid 0 - 60 shelter
  b.value_white_material = 1801;
  EXPECT_EQ(evaluate_position(pos), 0);  // k e8 mid 0 - 60 cancels
}

// Where the two colours' rules are not mirror images: Black's bishop table
// holds 0 on h2-h4 (a White bishop on h5-h7 mirrors onto them), and a king on
// an edge file in the middlegame tests a cross-edge shelter square at a
// different rank for each colour (corners a1/h1 and a8/h8 are exact).
bool mirror_is_exact(const Position& pos) {
  const u64 h5_to_h7 = square_bit[39] | square_bit[47] | square_bit[55];
  const u64 h2_to_h4 = square_bit[15] | square_bit[23] | square_bit[31];
  if ((pos.pieces<WHITE>(BISHOP) & h5_to_h7) || (pos.pieces<BLACK>(BISHOP) & h2_to_h4)) return false;
  const u64 edge = 0x8181818181818181ull;
  const u64 white_edge = edge & ~(square_bit[0] | square_bit[7]);
  const u64 black_edge = edge & ~(square_bit[56] | square_bit[63]);
  if (pos.material<BLACK>() > eval_params::ENDGAME_MATERIAL && (pos.pieces<WHITE>(KING) & white_edge)) return false;
  if (pos.material<WHITE>() > eval_params::ENDGAME_MATERIAL && (pos.pieces<BLACK>(KING) & black_edge)) return false;
  return true;
}

TEST(Evaluate, ColourMirrorNegatesTheScore) {
  // Chosen without the features above, so the mirror must be exact.
  const char* positions[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
      "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
      "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 w kq - 6 5",
      "r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2Q1RK1 w - - 0 10",
      "2kr3r/ppp2ppp/2n5/8/8/2N5/PPP2PPP/2KR3R w - - 0 1",
      "1kr4r/ppp2ppp/8/3q4/3Q4/8/PPP2PPP/R1K4R w - - 0 1",
      "r5kr/5ppp/8/2q5/2Q5/8/5PPP/R5KR w - - 0 1",
      "r1b1k2r/ppq2ppp/2n1pn2/3p4/1bPP4/2N1PN2/PPQB1PPP/R3KB1R w KQkq - 0 1",
      "r3k2r/pppq1ppp/2npbn2/2b1p3/2B1P3/2NPBN2/PPPQ1PPP/R3K2R w KQkq - 0 1",
      "r1bq1b1r/ppppkppp/2n2n2/4p3/4P3/2N2N2/PPPPKPPP/R1BQ1B1R w - - 0 1",
      "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1",
      "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1",
      "8/2p2pk1/6p1/1P6/8/6P1/5PK1/8 w - - 0 1",
      "4k3/pp4pp/2p5/2p5/8/1P3PP1/P1P2P2/4K3 w - - 0 1",
      "8/1P4k1/8/8/8/8/6p1/K7 w - - 0 1",
      "2b1kb2/8/3n1n2/8/8/2N1N3/8/2B1KB2 w - - 0 1",
      "4k3/7b/8/8/8/8/7B/4K3 w - - 0 1",
      "3rk3/3p4/8/3R4/8/3r4/8/3RK3 w - - 0 1",
      "Q2K4/8/8/8/8/8/8/qq2k3 w - - 0 1",
      "q3k2r/7p/8/8/3P4/8/8/4K3 w - - 0 1",
      "8/8/k7/8/8/8/P7/K7 w - - 0 1",
  };
  for (const char* fen : positions) {
    const std::string mirror = mirror_fen(fen);
    const Position pos = with_material(fen);
    ASSERT_TRUE(mirror_is_exact(pos)) << fen;
    const i32 score = evaluate_position(pos);
    const Position mirrored = with_material(mirror);
    ASSERT_TRUE(mirror_is_exact(mirrored)) << mirror;
    EXPECT_EQ(evaluate_position(mirrored), -score) << fen << "  mirrored: " << mirror;
  }
}

// The pawn terms as the rule reads, pawn by pawn and file by file: side S's
// structure term and its placement sum on one table.
template <Side S> i32 structure_pawn_by_pawn(u64 own, u64 theirs) {
  using namespace eval_params;
  const masks_detail::Table& ahead = S == WHITE ? ray_north : ray_south;
  const eval_detail::Table<i16>& passed = S == WHITE ? passed_pawn_table : black_passed_pawn_table;
  i32 structure = 0;
  int on_file[8] = {};
  for (int s = 0; s < 64; ++s) {
    if (!(own & square_bit[s])) continue;
    const int f = file_of(s);
    ++on_file[f];
    if (theirs & ahead[s]) continue;
    structure += FREE_FILE;
    int free_neighbours = (f == 0 || f == 7) ? 1 : 0;
    for (const int side : {-1, 1}) {
      if (f + side < 0 || f + side > 7 || (theirs & ahead[s + side])) continue;
      structure += FREE_FILE;
      ++free_neighbours;
    }
    if (free_neighbours == PASSED_FREE_FILES) structure += passed[s];
  }
  for (const int n : on_file)
    if (n >= 2) structure -= DOUBLED_PAWNS;
  return structure;
}

template <Side S> i32 placement_pawn_by_pawn(u64 own, PawnTable table) {
  i32 sum = 0;
  for (int s = 0; s < 64; ++s)
    if (own & square_bit[s]) sum += (*PawnTraits<S>::place[table])[s];
  return sum;
}

// Random pawn sets of many densities, pawns on every rank included (the
// terms are defined for crafted positions too), up to 64 pawns for a side.
TEST(Evaluate, PawnTermsMatchTheRulePawnByPawn) {
  std::mt19937_64 random(20261222);
  for (int trial = 0; trial < 4000; ++trial) {
    u64 sets[2];
    for (u64& set : sets) {
      set = random();
      for (int thin = trial % 5; thin > 0; --thin) set &= random();
    }
    if (trial % 7 == 0) sets[trial % 2] = ~u64{0};
    const u64 white = sets[0], black = sets[1] & ~sets[0];
    const PawnEntry e = pawn_entry(white, black);
    ASSERT_EQ(e.structure[WHITE], structure_pawn_by_pawn<WHITE>(white, black)) << std::hex << white << " " << black;
    ASSERT_EQ(e.structure[BLACK], structure_pawn_by_pawn<BLACK>(black, white)) << std::hex << white << " " << black;
    for (int t = 0; t < PAWN_TABLES; ++t) {
      const PawnTable table = static_cast<PawnTable>(t);
      ASSERT_EQ(e.placement[WHITE][t], placement_pawn_by_pawn<WHITE>(white, table)) << std::hex << white;
      ASSERT_EQ(e.placement[BLACK][t], placement_pawn_by_pawn<BLACK>(black, table)) << std::hex << black;
    }
  }
}

}  // namespace
