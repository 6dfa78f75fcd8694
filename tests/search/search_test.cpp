// The main search node by node: the stop at entry, mate and stalemate scores,
// repetition before the probe, killers on cut-offs, the null move with its
// node count and key slot, which moves are reduced, the ply bounds, nothing
// stored after a stop, and a few tactics solved through "go depth".
#include "search/search.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "../support/search_support.h"

using namespace search_test;

namespace {

class MainSearch : public SearchFixture {};

// A raw copy of the position record, undo stack and padding included.
struct RecordBytes {
  explicit RecordBytes(const Position& p) : position(p) { std::memcpy(bytes, &position.record(), sizeof bytes); }
  bool same() const { return std::memcmp(bytes, &position.record(), sizeof bytes) == 0; }
  const Position& position;
  unsigned char bytes[sizeof(Bitboard)];
};

i32 mated_at(Side loser, u8 ply) { return loser == WHITE ? -MATE_SCORE + 1000 * ply : MATE_SCORE - 1000 * ply; }

// The zero window a non-PV node of the side to move gets around bound.
i32 lower(i32 bound) { return white_to_move() ? bound : bound - 1; }
i32 upper(i32 bound) { return lower(bound) + 1; }

bool gives_check_after(Position& pos, const MoveList& list, int i, u8 ply) {
  return with_side(pos.side_to_move(), [&](auto side) {
    constexpr Side them = SideTraits<side>::them;
    make_move<side>(pos, list.move[i], ply);
    const bool check = !king_attacked<side>(pos) && king_attacked<them>(pos);
    unmake_move<side>(pos, list.move[i], ply);
    return check;
  });
}

// Key after move i of list, computed from scratch; 0 when the move is illegal.
u64 child_key(Position& pos, const MoveList& list, int i, u8 ply) {
  return with_side(pos.side_to_move(), [&](auto side) {
    make_move<side>(pos, list.move[i], ply);
    const u64 key = king_attacked<side>(pos) ? 0 : fresh_key(pos);
    unmake_move<side>(pos, list.move[i], ply);
    return key;
  });
}

// ---------------------------------------------------------------------------
// Stop at entry

TEST_F(MainSearch, NodeEnteredAfterStopReturnsZeroAndTouchesNothing) {
  const struct {
    const char* fen;
    u8 depth_limit, ply;
    bool pv_node;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, 1, true},
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 5, 2, false},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 3, 3, false},  // horizon: no poll either
      {"k7/8/8/8/8/8/5PPP/1r4K1 w - - 0 1", 6, 3, true},                          // mated: no line recorded
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fen);
    load(c.fen);
    at_ply(c.ply);
    ctx().control.stop = 1;
    fill(frame(c.ply).moves);
    fill(frame(c.ply).captures);
    fill_killers();
    fill(ctx().pv);
    u64 line_keys[PLY_TABLE];
    std::memcpy(line_keys, ctx().ply_keys, sizeof line_keys);
    const GameHistory kept = game();
    const RecordBytes record(pos());

    EXPECT_EQ(search_node(-INFINITE_SCORE, INFINITE_SCORE, c.depth_limit, c.ply, c.pv_node), 0);
    EXPECT_EQ(ctx().control.nodes, 0u);
    EXPECT_EQ(ctx().control.poll_count, 0);
    EXPECT_TRUE(untouched(frame(c.ply).moves));
    EXPECT_TRUE(untouched(frame(c.ply).captures));
    EXPECT_TRUE(killers_untouched());
    EXPECT_TRUE(untouched(ctx().pv));
    EXPECT_EQ(std::memcmp(line_keys, ctx().ply_keys, sizeof line_keys), 0);
    EXPECT_EQ(std::memcmp(&kept, &game(), sizeof kept), 0);
    EXPECT_TRUE(record.same());
    EXPECT_TRUE(table_empty());
  }
}

// ---------------------------------------------------------------------------
// No legal move

TEST_F(MainSearch, MateAndStalemateScoreByPlyAndStoreNothing) {
  const struct {
    const char* fen;
    bool mated;
  } cases[] = {
      {"k7/8/8/8/8/8/5PPP/1r4K1 w - - 0 1", true},  // White mated on the back rank
      {"1R4k1/5ppp/8/8/8/8/8/K7 b - - 0 1", true},  // Black mated
      {"k7/8/8/8/8/8/5q2/7K w - - 0 1", false},     // White stalemated
      {"7k/5Q2/8/8/8/8/8/K7 b - - 0 1", false},     // Black stalemated
  };
  for (const auto& c : cases)
    for (const u8 ply : {u8{3}, u8{10}})
      for (const bool pv : {true, false}) {
        SCOPED_TRACE(std::string(c.fen) + " ply " + std::to_string(ply) + (pv ? " pv" : " non-pv"));
        load(c.fen);
        const i32 expected = c.mated ? mated_at(pos().side_to_move(), ply) : 0;
        fill(ctx().pv);
        for (int p = 0; p < ply; ++p) ctx().pv.path[p] = 1000 + p;
        const i32 alpha = pv ? -INFINITE_SCORE : lower(-50), beta = pv ? INFINITE_SCORE : upper(-50);
        // Remaining depth 4: no razoring; the null move is barred.
        EXPECT_EQ(search_node(alpha, beta, ply + 4, ply, pv, c.mated, true), expected);
        EXPECT_EQ(ctx().control.nodes, 0u);
        EXPECT_TRUE(table_empty());
        const PvLine& line = ctx().pv.PV_best_point;
        if (pv) {
          EXPECT_EQ(line.length, ply);
          EXPECT_EQ(line.score_move, expected);
          for (int p = 0; p < ply; ++p) EXPECT_EQ(line.moves[p], static_cast<Move>(1000 + p));
        } else {
          EXPECT_TRUE(untouched(line));
        }
      }
  EXPECT_EQ(mated_at(WHITE, 3), -997000);
  EXPECT_EQ(mated_at(BLACK, 3), 997000);
}

// ---------------------------------------------------------------------------
// Repetition

// A table entry that cuts off a non-PV node of the position at once (into an
// empty record: a store of remaining depth 60).
void store_cutting_entry(i32 score) { table().store_score(pos().key(), score, HASH_TYPE_CUTOFF, 0, 60); }

TEST_F(MainSearch, RepetitionOnTheLineScoresZeroBeforeTheProbe) {
  const struct {
    const char* fen;
    u8 ply, earlier;
  } cases[] = {
      {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", 4, 0},
      {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 2 3", 5, 1},
      {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", 6, 2},
      {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", 8, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.ply) + " repeats " + std::to_string(c.earlier));
    load(c.fen);
    // For White the cut-off needs an entry at or above beta, for Black at or below alpha.
    const i32 cut = white_to_move() ? 12345 : -12345;
    store_cutting_entry(cut);
    auto node = [&](i32 alpha, i32 beta, NodeKind kind) {
      ctx().ply_key(c.ply) = pos().key();
      return enter(kind, alpha, beta, static_cast<u8>(c.ply + 5), c.ply);
    };

    // Without the earlier occurrence the entry settles the node.
    ctx().ply_key(0) = 0;
    EXPECT_EQ(node(lower(0), upper(0), NodeKind::NON_PV), cut);

    ctx().ply_key(c.earlier) = pos().key();
    fill(frame(c.ply).moves);
    EXPECT_EQ(node(lower(0), upper(0), NodeKind::NON_PV), 0);
    EXPECT_EQ(ctx().control.nodes, 0u);
    EXPECT_TRUE(untouched(frame(c.ply).moves));

    // A PV node records the line up to its ply with score 0.
    fill(ctx().pv);
    for (int p = 0; p < c.ply; ++p) ctx().pv.path[p] = 2000 + p;
    EXPECT_EQ(node(-INFINITE_SCORE, INFINITE_SCORE, NodeKind::PV), 0);
    const PvLine& line = ctx().pv.PV_best_point;
    EXPECT_EQ(line.length, c.ply);
    EXPECT_EQ(line.score_move, 0);
    for (int p = 0; p < c.ply; ++p) EXPECT_EQ(line.moves[p], static_cast<Move>(2000 + p));
    EXPECT_EQ(ctx().control.nodes, 0u);
  }
}

// The game g1f3 g8f6 f3g1 f6g8 g1f3 puts Black to move at the root with the
// knights' positions 1 to 5 in the game history.
constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* kShuffle = "g1f3 g8f6 f3g1 f6g8 g1f3";

TEST_F(MainSearch, ShallowPliesCompareWithTheGameAndDeepOnesDoNot) {
  const struct {
    const char* line;  // moves from the root
    bool repetition;
  } cases[] = {
      // Ply 2 equals game position 3 (s = 7: entries 3 and 1 are compared).
      {"g8f6 f3g1", true},
      // Ply 6 equals game position 3 too, but from ply 4 only the search line counts.
      {"b8c6 f3g1 c6b8 b1c3 g8f6 c3b1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    load(kStart, kShuffle);
    ASSERT_EQ(game().game_keys_last, 5);
    const std::vector<std::string> moves = words(c.line);
    MoveList scratch;
    for (std::size_t i = 0; i < moves.size(); ++i) play(moves[i], static_cast<u8>(i), scratch);
    const u8 ply = static_cast<u8>(moves.size());
    ASSERT_EQ(pos().key(), game().game_keys[3]);
    const i32 cut = white_to_move() ? 12345 : -12345;
    store_cutting_entry(cut);
    EXPECT_EQ(search_node(lower(0), upper(0), ply + 5, ply, false), c.repetition ? 0 : cut);
  }
}

// ---------------------------------------------------------------------------
// Killers on cut-offs

constexpr Move kOldKiller1 = 0x07ABCDEF, kOldKiller2 = 0x07FEDCBA;  // in no list

TEST_F(MainSearch, CutOffRecordsAKillerUnlessByAPlainCapture) {
  const struct {
    const char* fen;
    const char* move;
    bool killer;
  } cases[] = {
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", false}, {"4k3/8/8/3p4/4P3/8/8/4K3 b - - 0 1", "d5e4", false},
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", true},    {"4k3/8/8/8/8/8/p7/4K3 b - - 0 1", "a2a1n", true},
      {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8q", true},  {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", true},
      {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", "d4e3", true},  {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", true},
      {"r3k3/8/8/8/8/8/8/4K3 b q - 0 1", "e8c8", true},     {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", "h1h2", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " " + c.move);
    load(c.fen);
    const Move move = find_move(pos(), c.move);
    ASSERT_NE(move, 0u);
    make_hash_move(move);  // searched first
    frame(1).killer1 = kOldKiller1;
    frame(1).killer2 = kOldKiller2;
    // A window that the first legal move always leaves on the far side.
    const i32 alpha = white_to_move() ? -INFINITE_SCORE : INFINITE_SCORE - 1, beta = alpha + 1;
    search_node(alpha, beta, 2, 1, true);
    EXPECT_EQ(frame(1).killer1, c.killer ? move : kOldKiller1);
    EXPECT_EQ(frame(1).killer2, c.killer ? kOldKiller1 : kOldKiller2);
    // Cut off by that move, and stored so under the node's own key.
    EXPECT_TRUE(move_stored(pos().key()));
    EXPECT_EQ(entry_of(pos().key()).best_move, move);
    EXPECT_EQ(entry_of(pos().key()).score_type, HASH_TYPE_CUTOFF);
  }
}

TEST_F(MainSearch, CutOffByTheFirstKillerLeavesBothTables) {
  load("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
  const Move castle = find_move(pos(), "e1g1");
  frame(1).killer1 = castle;
  frame(1).killer2 = kOldKiller2;
  search_node(-INFINITE_SCORE, -INFINITE_SCORE + 1, 2, 1, true);
  EXPECT_EQ(entry_of(pos().key()).best_move, castle);  // the killer came first and cut off
  EXPECT_EQ(frame(1).killer1, castle);
  EXPECT_EQ(frame(1).killer2, kOldKiller2);
}

// ---------------------------------------------------------------------------
// Null move

// White far ahead, Black with pawns to move (never stalemated).
constexpr const char* kWhiteAhead = "4k3/pppp4/8/8/8/8/8/Q3K2R w - - 0 1";
constexpr const char* kBlackAhead = "q3k2r/8/8/8/8/8/PPPP4/4K3 b - - 0 1";

// The null move of the side to move made by hand: pass, search the opponent
// with the zero window at depth_limit - 3 one ply down without null moves,
// and put the position, the key and the node count back. The pass is written
// on the record itself, apart from the engine's own null move.
i32 hand_null_search(i32 bound, u8 depth_limit, u8 ply) {
  Bitboard& b = pos().record();
  const u8 yes = b.taking_passage_yes, x = b.taking_passage_x, y = b.taking_passage_y;
  const u64 key = b.hash_key, nodes = ctx().control.nodes;
  const bool white = white_to_move();
  if (yes) b.hash_key ^= en_passant_key(x, y);
  b.hash_key ^= key_colour_move;
  b.taking_passage_yes = b.taking_passage_x = b.taking_passage_y = 0;
  b.colour_move ^= 1;
  const u8 child = static_cast<u8>(ply + 1), limit = static_cast<u8>(depth_limit - 3);
  ctx().ply_key(child) = b.hash_key;
  ctx().frame(child).minors = ctx().frame(ply).minors;
  const i32 s = white ? enter(NodeKind::NO_NULL, bound, bound + 1, limit, child)
                      : enter(NodeKind::NO_NULL, bound - 1, bound, limit, child);
  b.taking_passage_yes = yes;
  b.taking_passage_x = x;
  b.taking_passage_y = y;
  b.colour_move ^= 1;
  b.hash_key = key;
  ctx().control.nodes = nodes;
  return s;
}

TEST_F(MainSearch, NullMoveCutOffCountsNoNodesAtRemainingDepthFive) {
  for (const char* fen : {kWhiteAhead, kBlackAhead}) {
    SCOPED_TRACE(fen);
    load(fen);
    const bool white = white_to_move();
    const i32 bound = white ? -1000 : 1000;  // hopeless for the side behind
    at_ply(2);
    fill(frame(2).moves);
    const Bitboard before = pos().record();
    // Fail-hard: the null move answers the far bound itself, before any move is generated.
    EXPECT_EQ(search_node(lower(bound), upper(bound), 7, 2, false), white ? upper(bound) : lower(bound));
    EXPECT_EQ(ctx().control.nodes, 0u);
    EXPECT_TRUE(untouched(frame(2).moves));
    EXPECT_TRUE(same_position(before, pos().record()));
    // No verification either: the horizon nodes are those of the null-move search alone.
    const u16 horizon_nodes = ctx().control.poll_count;
    load(fen);
    at_ply(2);
    hand_null_search(bound, 7, 2);
    EXPECT_EQ(ctx().control.poll_count, horizon_nodes);
  }
}

TEST_F(MainSearch, NullMoveIsTriedOnlyUnderAllItsConditions) {
  const struct {
    const char* what;
    u8 null_move_on;
    bool no_null, pv_node, in_check;
    u32 last_kind;
    bool tried;
  } cases[] = {
      {"all conditions hold", 1, false, false, false, MOVE_SIMPLE, true},
      {"after en passant", 1, false, false, false, MOVE_TAKING_PASSAGE, true},
      {"after a capturing promotion", 1, false, false, false, MOVE_CAPTURE_PROMOTION_QUEEN, true},
      {"after castling", 1, false, false, false, MOVE_SHORT_CASTLING, true},
      {"switched off", 0, false, false, false, MOVE_SIMPLE, false},
      {"barred in the subtree", 1, true, false, false, MOVE_SIMPLE, false},
      {"after a plain capture", 1, false, false, false, MOVE_CAPTURE, false},
      {"in check", 1, false, false, true, MOVE_SIMPLE, false},
      {"PV node", 1, false, true, false, MOVE_SIMPLE, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    load(kWhiteAhead);
    ctx().control.null_move_on = c.null_move_on;
    const i32 result = search_node(-1000, -999, 7, 2, c.pv_node, c.in_check, c.no_null, c.last_kind);
    if (c.tried) {
      EXPECT_EQ(result, -999);
      EXPECT_EQ(ctx().control.nodes, 0u);
    } else {
      EXPECT_GT(ctx().control.nodes, 0u);  // the move loop ran
    }
  }
}

TEST_F(MainSearch, NodesCountNothingOfTheNullMoveSubtreeButTheVerification) {
  const struct {
    const char* fen;
    i32 bound;  // White's alpha / Black's beta
    u8 depth_limit;
    bool succeeds;
  } cases[] = {
      // Remaining depth 9: the null move fails high and the verification decides.
      {kWhiteAhead, -1000, 11, true},
      {kBlackAhead, 1000, 11, true},
      // Remaining depth 6, the bound within 150 of the material balance (1400):
      // the verification, one ply deep, is neither razored nor futile.
      {kWhiteAhead, 1260, 8, true},
      {kBlackAhead, -1260, 8, true},
      // Remaining depth 5 in a balanced position: the null move fails and the moves are searched.
      {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", 40, 7, false},
      {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 2 3", -40, 7, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fen);
    load(c.fen);
    const bool white = white_to_move();
    const i32 alpha = white ? c.bound : c.bound - 1, beta = alpha + 1;
    const u8 ply = 2;
    const i32 result = search_node(alpha, beta, c.depth_limit, ply, false);
    const u64 with_null = ctx().control.nodes;
    EXPECT_GT(with_null, 0u);

    // The same from an empty table: the null-move search by hand, then what
    // the node does after it (the verification, or the node without its null move).
    table().clear_hash();
    reset_control();
    at_ply(ply);
    const i32 s = hand_null_search(white ? alpha : beta, c.depth_limit, ply);
    EXPECT_EQ(ctx().control.nodes, 0u);
    EXPECT_EQ(white ? s >= beta : s <= alpha, c.succeeds);
    if (c.succeeds) {
      EXPECT_EQ(result, white ? beta : alpha);
      const u8 limit = static_cast<u8>(c.depth_limit - 5);
      const i32 v = white ? enter(NodeKind::NO_NULL, beta - 1, beta, limit, ply)
                          : enter(NodeKind::NO_NULL, alpha, alpha + 1, limit, ply);
      EXPECT_TRUE(white ? v >= beta : v <= alpha);
    } else {
      // A plain capture before the node bars its null move and nothing else.
      EXPECT_EQ(search_node(alpha, beta, c.depth_limit, ply, false, false, false, MOVE_CAPTURE), result);
    }
    EXPECT_EQ(ctx().control.nodes, with_null);
  }
}

TEST_F(MainSearch, NullMoveWritesItsKeyIntoTheNextPlySlot) {
  const char* fens[] = {
      kWhiteAhead, kBlackAhead,
      "4k3/ppp5/8/3pP3/8/8/8/Q3K2R w - d6 0 1",  // the en passant terms come out
  };
  for (const char* fen : fens) {
    SCOPED_TRACE(fen);
    load(fen);
    // The key of the position after the pass, from scratch.
    Position passed_position = pos();
    Bitboard& b = passed_position.record();
    b.colour_move ^= 1;
    b.taking_passage_yes = b.taking_passage_x = b.taking_passage_y = 0;
    const u64 passed = fresh_key(passed_position);

    const bool white = white_to_move();
    const i32 bound = white ? -1000 : 1000;
    ctx().ply_key(3) = 0x5157A1E;  // a sibling's key left behind
    EXPECT_EQ(search_node(lower(bound), upper(bound), 7, 2, false), white ? upper(bound) : lower(bound));
    EXPECT_EQ(ctx().control.nodes, 0u);  // nothing but the null move ran at ply 2
    EXPECT_EQ(ctx().ply_key(3), passed);
  }
}

// ---------------------------------------------------------------------------
// Late-move reduction, seen in the remaining depth each child stored

struct ChildDepth {
  std::string move;
  int stored;  // remaining depth of the child's table entry; -1: none
  bool check;
};

// Searches a non-PV node at ply 1 with remaining depth 6 and a window that
// every move fails low against, then reads back the depth each legal child
// was searched to. Null moves are off so that every child stores its result.
std::vector<ChildDepth> child_depths(const MoveList& list, u8 ply) {
  std::vector<ChildDepth> out;
  for (int i = 0; i < list.move_count; ++i) {
    const u64 key = child_key(pos(), list, i, ply);
    if (!key) continue;
    const HashEntry& e = entry_of(key);
    out.push_back({move_text(list.move[i]), e.score_lock == Hash::lock_of(key) ? e.score_depth : -1,
                   gives_check_after(pos(), list, i, ply)});
  }
  return out;
}

class Reductions : public MainSearch {
 protected:
  // The ordered list of the node and the depth of every legal child.
  std::vector<ChildDepth> search_quiet_node(const char* fen, bool in_check, Move killer = 0) {
    load(fen);
    ctx().control.null_move_on = 0;
    frame(1).killer1 = kOldKiller1;
    frame(1).killer2 = killer;
    search_node(3000, 3001, 7, 1, false, in_check);
    return child_depths(frame(1).moves, 1);
  }
};

// No captures for White; the rook gives check from d8.
constexpr const char* kQuiet = "4k3/6pp/8/8/8/8/PP6/3RK3 w - - 0 1";

TEST_F(Reductions, LateQuietMovesAreReducedButNotTheFirstOrChecks) {
  const std::vector<ChildDepth> children = search_quiet_node(kQuiet, false);
  ASSERT_GT(children.size(), 5u);
  bool saw_check = false;
  for (std::size_t i = 0; i < children.size(); ++i) {
    const ChildDepth& c = children[i];
    SCOPED_TRACE(c.move);
    // Full depth leaves 5 below the child; a check one more; a reduced probe one less.
    const int expected = c.check ? 6 : i == 0 ? 5 : 4;
    EXPECT_EQ(c.stored, expected);
    saw_check |= c.check;
  }
  EXPECT_TRUE(saw_check);
}

TEST_F(Reductions, AKillerIsNotReduced) {
  const std::vector<ChildDepth> plain = search_quiet_node(kQuiet, false);
  const Move second = frame(1).moves.move[1];
  ASSERT_FALSE(plain[1].check);
  ASSERT_EQ(plain[1].stored, 4);
  // Without captures the second killer goes to position 1, where it already is.
  const std::vector<ChildDepth> with_killer = search_quiet_node(kQuiet, false, second);
  ASSERT_EQ(frame(1).moves.move[1], second);
  EXPECT_EQ(with_killer[1].stored, 5);
  for (std::size_t i = 2; i < with_killer.size(); ++i)
    if (!with_killer[i].check) {
      EXPECT_EQ(with_killer[i].stored, 4) << with_killer[i].move;
    }
}

TEST_F(Reductions, NoMoveOfANodeInCheckIsReduced) {
  // The rook on e4 checks; only the king's three steps are legal.
  const std::vector<ChildDepth> children = search_quiet_node("k7/6pp/8/8/4r3/8/PP6/3RK3 w - - 0 1", true);
  ASSERT_EQ(children.size(), 3u);
  for (const ChildDepth& c : children) EXPECT_EQ(c.stored, 5) << c.move;
}

// ---------------------------------------------------------------------------
// Ply bounds

constexpr const char* kKiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
constexpr const char* kKiwipeteBlack = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1";

TEST_F(MainSearch, PlyHundredIsAHorizonAndAQuiescenceLeafWhateverRemains) {
  for (const char* fen : {kKiwipete, kKiwipeteBlack}) {
    load(fen);
    const i32 s = recounted_static_score(pos());
    const struct {
      i32 alpha, beta;
      bool pv_node, recorded;
    } windows[] = {
        {s - 1, s + 1, true, true},  // strictly inside: a PV leaf
        {s, s + 10, true, false},
        {s - 10, s, true, false},
        {s - 1, s + 1, false, false},
    };
    for (const auto& w : windows) {
      SCOPED_TRACE(std::string(fen) + " window " + std::to_string(w.alpha - s) + ".." + std::to_string(w.beta - s));
      fill(frame(MAX_PLY).moves);
      fill(frame(MAX_PLY).captures);
      fill(ctx().pv);
      for (int p = 0; p < MAX_PLY; ++p) ctx().pv.path[p] = 3000 + p;
      ctx().control.poll_count = 7;
      EXPECT_EQ(search_node(w.alpha, w.beta, 150, MAX_PLY, w.pv_node), s);
      EXPECT_EQ(ctx().control.poll_count, 8);  // polled as a horizon node
      EXPECT_EQ(ctx().control.nodes, 0u);
      EXPECT_TRUE(untouched(frame(MAX_PLY).moves));
      EXPECT_TRUE(untouched(frame(MAX_PLY).captures));  // stood pat with captures on the board
      const PvLine& line = ctx().pv.PV_best_point;
      if (w.recorded) {
        EXPECT_EQ(line.length, MAX_PLY);
        EXPECT_EQ(line.score_move, s);
        for (int p = 0; p < MAX_PLY; ++p) EXPECT_EQ(line.moves[p], static_cast<Move>(3000 + p));
      } else {
        EXPECT_TRUE(untouched(line));
      }
    }
  }
}

TEST_F(MainSearch, LinesThatWouldRunPastTheTablesEndAtTheLastPly) {
  // Checks extend the horizon, so a depth limit of 150 from ply 97 leaves
  // plies 97 to 99 to the main search and every line meets ply 100.
  for (const char* fen : {kKiwipete, kKiwipeteBlack, "6k1/5ppp/8/8/8/8/1q3PPP/3Q2K1 w - - 0 1"}) {
    SCOPED_TRACE(fen);
    load(fen);
    const Bitboard before = pos().record();
    fill(frame(MAX_PLY).moves);
    fill(frame(MAX_PLY).captures);
    fill(frame(MAX_PLY - 1).moves);
    const i32 score = search_node(-INFINITE_SCORE, INFINITE_SCORE, 150, 97, true);
    EXPECT_FALSE(untouched(frame(MAX_PLY - 1).moves));  // the last interior ply was reached
    EXPECT_TRUE(untouched(frame(MAX_PLY).moves));
    EXPECT_TRUE(untouched(frame(MAX_PLY).captures));
    EXPECT_TRUE(same_position(before, pos().record()));
    EXPECT_LE(ctx().pv.PV_best_point.length, MAX_PLY);
    EXPECT_EQ(ctx().pv.PV_best_point.score_move, score);
  }
}

TEST_F(MainSearch, HorizonNodePollsOnlyOncePastFiftyThousand) {
  // An empty pipe as standard input: nothing waiting, nothing consumed.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const int kept = dup(STDIN_FILENO);
  dup2(fds[0], STDIN_FILENO);
  load("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
  ctx().control.poll_count = 50000;
  search_node(-INFINITE_SCORE, INFINITE_SCORE, 3, 3, false);
  EXPECT_EQ(ctx().control.poll_count, 50001);  // counted, not polled
  search_node(-INFINITE_SCORE, INFINITE_SCORE, 3, 3, false);
  EXPECT_EQ(ctx().control.poll_count, 1);  // polled, then counted
  EXPECT_EQ(ctx().control.stop, 0);
  dup2(kept, STDIN_FILENO);
  close(kept);
  close(fds[0]);
  close(fds[1]);
}

// ---------------------------------------------------------------------------
// Nothing stored after the stop

// Stops the search at the given main-search node (the wall-clock deadline is long past).
void stop_after_nodes(u16 count) {
  ctx().control.deadline_us = 1;
  ctx().control.deadline_interval = count;
}

TEST_F(MainSearch, NothingIsStoredInTheTableOrTheKillersOnceTheStopIsSet) {
  // Material is level (no razoring or futility) and White's doubled pawns
  // make every real score fail low against (-11, -10), while the zeros
  // returned after the stop cut off.
  constexpr const char* fen = "4k3/pp6/8/8/8/P7/P7/4K3 w - - 0 1";
  load(fen);
  ctx().control.null_move_on = 0;
  EXPECT_LE(search_node(-11, -10, 6, 1, false), -11);
  EXPECT_GT(ctx().control.poll_count, 20);
  EXPECT_TRUE(score_stored(pos().key()));

  load(fen);
  ctx().control.null_move_on = 0;
  stop_after_nodes(10);
  EXPECT_EQ(search_node(-11, -10, 6, 1, false), 0);
  EXPECT_EQ(ctx().control.stop, 1);
  EXPECT_GT(ctx().control.nodes, 1u);
  EXPECT_FALSE(score_stored(pos().key()));
  EXPECT_FALSE(move_stored(pos().key()));
  EXPECT_EQ(frame(1).killer1, 0u);
  EXPECT_EQ(frame(1).killer2, 0u);
}

TEST_F(MainSearch, RootStoresNothingAfterTheStop) {
  for (const bool stopped : {false, true}) {
    SCOPED_TRACE(stopped ? "stopped" : "complete");
    load("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    // The preparation set the root's key and generated its list.
    const u64 root_key = ctx().root.root_key;
    ASSERT_EQ(root_key, pos().key());
    ASSERT_EQ(texts(ctx().root.moves), texts(full_list(pos())));
    if (stopped) stop_after_nodes(20);
    search().host.diagnostics.clear();
    root_search(ctx(), 4);
    EXPECT_EQ(search().host.diagnostics, "");
    EXPECT_EQ(ctx().control.stop, stopped ? 1 : 0);
    EXPECT_EQ(score_stored(root_key), !stopped);
    EXPECT_EQ(move_stored(root_key), !stopped);
    if (!stopped) {
      EXPECT_EQ(entry_of(root_key).score_depth, 4);
    }
  }
}

// ---------------------------------------------------------------------------
// Tactics through the whole driver (answers checked with another engine)

class Tactics : public SearchFixture {
 protected:
  // The driver opens its log in the working directory: keep it out of the tree.
  void SetUp() override {
    SearchFixture::SetUp();
    kept_ = std::filesystem::current_path();
    char name[] = "/tmp/zelkor-tactics-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(kept_);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path kept_, dir_;
};

TEST_F(Tactics, MatesAndAWonPieceAtTheirDepth) {
  const struct {
    const char* what;
    const char* fen;
    int depth;
    const char* best;
  } cases[] = {
      {"back-rank mate in 1", "6k1/5ppp/8/8/8/8/8/4R1K1 w - - 0 1", 1, "e1e8"},
      {"back-rank mate in 1, Black", "4r1k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", 1, "e8e1"},
      {"queen takes f7 mate", "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", 2, "h5f7"},
      {"queen takes f2 mate", "rnb1k1nr/pppp1ppp/8/2b1p3/4P2q/2N2N2/PPPP1PPP/R1BQKB1R b KQkq - 4 4", 2, "h4f2"},
      {"mate in 2: knight check, bishop mates", "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", 5,
       "d5f6"},
      {"mate in 2, Black", "r2Bk2r/ppp2ppp/3p4/2bNp3/2Pnn1b1/3P4/PP2NPPP/R2QKB1R b KQkq - 1 1", 5, "d4f3"},
      {"mate in 3: double check, queen sacrifice, smothered", "r5k1/5Npp/8/8/2Q5/8/6PP/7K w - - 0 1", 6, "f7h6"},
      {"smothered mate in 3, Black", "7k/6pp/8/2q5/8/8/5nPP/R5K1 b - - 0 1", 6, "f2h3"},
      {"knight forks king and queen", "2q1k3/7p/8/1N6/8/8/PP6/4K3 w - - 0 1", 4, "b5d6"},
      {"knight forks king and queen, Black", "4k3/pp6/8/8/1n6/8/7P/2Q1K3 b - - 0 1", 4, "b4d3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    load(c.fen);
    search().go_depth(static_cast<u8>(c.depth));
    EXPECT_EQ(search().host.best, c.best);
    EXPECT_EQ(search().host.diagnostics, "");
  }
}

// The line's keys: the preparation fills every ply but the root's with the
// ply's index, so that no slot repeats a real key by chance.
TEST_F(MainSearch, PreparationSeedsTheLineKeys) {
  load(kStart);
  std::fill(std::begin(ctx().ply_keys), std::end(ctx().ply_keys), ~u64{0});
  prepare_search(ctx(), SearchLimits{});
  EXPECT_EQ(ctx().ply_keys[0], pos().key());
  for (int i = 1; i < PLY_TABLE; ++i) ASSERT_EQ(ctx().ply_keys[i], static_cast<u64>(i));
}

}  // namespace
