// The principal variation (the path, the recorded line and its copies), the
// repetition test over the search line and the game, and the line a PV
// search leaves behind, replayed move by move.
#include "search/pv.h"

#include <gtest/gtest.h>

#include "../support/search_support.h"
#include "search/repetition.h"

using namespace search_test;

namespace {

class PrincipalVariation : public SearchFixture {};

TEST_F(PrincipalVariation, LeafAtPlyFiveRecordsPathEntriesZeroToFour) {
  PvStore& pv = ctx().pv;
  fill(pv);
  for (int p = 0; p < 5; ++p) pv.path[p] = 100 + p;
  pv.record_path(-77, 5);
  const PvLine& line = pv.PV_best_point;
  EXPECT_EQ(line.length, 5);
  EXPECT_EQ(line.score_move, -77);
  for (int p = 0; p < 5; ++p) EXPECT_EQ(line.moves[p], static_cast<Move>(100 + p));
  PvLine rest;
  fill(rest);
  EXPECT_EQ(std::memcmp(line.moves + 5, rest.moves + 5, sizeof(Move) * (PLY_TABLE - 5)), 0);

  pv.record_path(12, 0);  // a root without moves: an empty line
  EXPECT_EQ(line.length, 0);
  EXPECT_EQ(line.score_move, 12);
  EXPECT_EQ(line.moves[0], 100u);
}

TEST_F(PrincipalVariation, CopiesMoveOnlyTheLengthOfTheLine) {
  PvLine& best = ctx().pv.PV_best_point;
  fill(best);
  best.moves[0] = 1;
  best.moves[1] = 2;
  best.moves[2] = 3;
  best.moves[3] = 4;  // past the length
  best.score_move = 40;
  best.length = 3;
  PvLine local;
  fill(local);
  ctx().pv.save_pv(local);
  EXPECT_EQ(local.length, 3);
  EXPECT_EQ(local.score_move, 40);
  EXPECT_EQ(local.moves[2], 3u);
  PvLine unfilled;
  fill(unfilled);
  EXPECT_EQ(local.moves[3], unfilled.moves[3]);

  // Back the other way with the local length: entries past it stay.
  local.moves[0] = 7;
  local.moves[1] = 8;
  local.length = 1;
  local.score_move = -5;
  ctx().pv.restore_pv(local);
  EXPECT_EQ(best.length, 1);
  EXPECT_EQ(best.score_move, -5);
  EXPECT_EQ(best.moves[0], 7u);
  EXPECT_EQ(best.moves[1], 2u);
  EXPECT_EQ(best.moves[2], 3u);
}

// ---------------------------------------------------------------------------
// Repetition

class RepetitionTest : public SearchFixture {};

TEST_F(RepetitionTest, SearchLineFromPlyFourSameSideAtLeastFourBack) {
  const struct {
    u8 ply, equal_to;
    bool repetition;
  } cases[] = {
      {4, 0, true},
      {5, 1, true},
      {6, 2, true},
      {6, 0, true},
      {9, 1, true},
      // Two plies back, the other side to move, and too close.
      {4, 2, false},
      {5, 2, false},
      {6, 4, false},
      {6, 3, false},
      {7, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.ply) + " vs " + std::to_string(c.equal_to));
    fresh_keys();
    GameHistory& game = search_test::game();
    game.game_keys_last = 0;
    const u64 key = 0xC0FFEE00C0FFEEull;
    ctx().ply_key(c.ply) = key;
    ctx().ply_key(c.equal_to) = key;
    // The game before the root is never consulted from ply 4 on.
    for (int i = 0; i < 10; ++i) game.game_keys[i] = key;
    game.game_keys_last = 9;
    EXPECT_EQ(is_repetition(ctx(), c.ply), c.repetition);
  }
}

TEST_F(RepetitionTest, ShallowPliesLookIntoTheGameHistoryOnly) {
  const struct {
    u16 game_keys_last;
    u8 ply;
    int equal_to;  // game entry holding the key
    bool repetition;
  } cases[] = {
      {5, 2, 3, true},                                                         // s = 7: entries 3 and 1
      {5, 2, 1, true},  {5, 2, 5, false}, {5, 2, 2, false}, {0, 1, 0, false},  // s = 1: nothing to compare
      {0, 3, 0, false},                                                        // s = 3
      {1, 3, 0, true},                                                         // s = 4: entry 0
      {2, 2, 0, true},  {4, 0, 0, true},  // the root itself repeats the game's start
      {3, 3, 2, true},                    // s = 6
      {3, 3, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.game_keys_last) + "+" + std::to_string(c.ply) + " vs game " +
                 std::to_string(c.equal_to));
    fresh_keys();
    GameHistory& game = search_test::game();
    game.game_keys_last = c.game_keys_last;
    const u64 key = 0xBADC0DEull;
    ctx().ply_key(c.ply) = key;
    game.game_keys[c.equal_to] = key;
    // The search line is never consulted below ply 4.
    for (int p = 0; p < 4; ++p)
      if (p != c.ply) ctx().ply_key(p) = key;
    EXPECT_EQ(is_repetition(ctx(), c.ply), c.repetition);
  }
}

// ---------------------------------------------------------------------------
// The line a PV node leaves

// Replays line from ply on the position: every move must be a legal move of
// the list there. Returns the number of moves made (the rest failed).
int replay(const PvLine& line, u8 ply) {
  int made = 0;
  for (int p = ply; p < line.length; ++p) {
    const MoveList list = full_list(pos());
    int i = 0;
    while (i < list.move_count && list.move[i] != line.moves[p]) ++i;
    if (i == list.move_count) break;
    const bool legal = with_side(pos().side_to_move(), [&](auto side) {
      make_move<side>(pos(), line.moves[p], static_cast<u8>(p));
      return !king_attacked<side>(pos());
    });
    ++made;
    if (!legal) break;
  }
  return made;
}

void take_back(const PvLine& line, u8 ply, int made) {
  for (int p = ply + made - 1; p >= ply; --p)
    // The side that made the move at p is the one not to move now.
    with_side(opposite(pos().side_to_move()),
              [&](auto side) { unmake_move<side>(pos(), line.moves[p], static_cast<u8>(p)); });
}

// Listed on a copy: the live position's undo entries hold the replayed line.
bool no_legal_move() {
  Position copy = pos();
  return legal_moves(copy).empty();
}

TEST_F(PrincipalVariation, LineOfAPvSearchLeadsToTheLeafThatGaveItsScore) {
  const struct {
    const char* fen;
    u8 depth_limit;
  } cases[] = {
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1", 4},
      {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", 6},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 8},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 b - - 0 1", 8},
      {"r5k1/5Npp/8/8/2Q5/8/6PP/7K w - - 0 1", 7},  // a mate
      {"7k/6pp/8/2q5/8/8/5nPP/R5K1 b - - 0 1", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fen);
    load(c.fen);
    ctx().pv.path[0] = 0x0BADBAD;  // the root's move, not the node's business
    const i32 score = search_node(-INFINITE_SCORE, INFINITE_SCORE, c.depth_limit, 1, true);
    const PvLine line = ctx().pv.PV_best_point;
    EXPECT_EQ(line.score_move, score);
    EXPECT_EQ(line.moves[0], 0x0BADBADu);
    ASSERT_GE(line.length, 2);

    const int made = replay(line, 1);
    EXPECT_EQ(made, line.length - 1) << "the line breaks after " << made << " moves";
    if (score > 900000 || score < -900000) {
      // Checkmate at the end of the line, scored by its length.
      EXPECT_TRUE(no_legal_move());
      EXPECT_TRUE(with_side(pos().side_to_move(), [&](auto side) { return king_attacked<side>(pos()) != 0; }));
      const i32 mated = white_to_move() ? -MATE_SCORE + 1000 * line.length : MATE_SCORE - 1000 * line.length;
      EXPECT_EQ(score, mated);
    } else {
      // A quiescence leaf standing pat.
      EXPECT_EQ(recounted_static_score(pos()), score);
    }
    take_back(line, 1, made);
  }
}

}  // namespace
