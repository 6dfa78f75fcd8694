// Move ordering: the exchange sort of the captures, the killers put in front
// with their start rule, the killer tables' update, and the order a node
// searches its moves in.
#include "search/ordering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "../support/ordering_reference.h"
#include "../support/search_support.h"

using namespace search_test;
using test_support::killers_to_front;

namespace {

// Moves 1..n with values given; each value stays paired with its move.
MoveList list_with_values(const std::vector<i32>& values, int capture_count) {
  MoveList list{};
  for (std::size_t i = 0; i < values.size(); ++i) {
    list.move[i] = static_cast<Move>(i + 1);
    list.sort_value[i] = values[i];
  }
  list.move_count = static_cast<u8>(values.size());
  list.capture_count = static_cast<u8>(capture_count);
  return list;
}

std::vector<Move> moves_of(const MoveList& list) { return {list.move, list.move + list.move_count}; }

TEST(MoveOrderSort, ExchangeOrderAmongEqualValues) {
  const struct {
    std::vector<i32> values;
    int capture_count;
    std::vector<Move> order;  // original positions + 1
  } cases[] = {
      {{5, 7, 5, 7}, 4, {2, 4, 3, 1}},  // entries from positions 1, 3, 2, 0
      {{5, 5, 7}, 3, {3, 2, 1}},        // not a stable sort: the two 5s end reversed
      {{1, 2, 3, 4}, 4, {4, 3, 2, 1}},
      {{3, 1, 2}, 3, {1, 3, 2}},
      {{1, 9, 5}, 2, {2, 1, 3}},  // the third entry is no capture
      {{4, 8}, 0, {1, 2}},
      {{}, 0, {}},
  };
  for (const auto& c : cases) {
    MoveList list = list_with_values(c.values, c.capture_count);
    sort_captures(list);
    EXPECT_EQ(moves_of(list), c.order);
    for (int i = 0; i < list.move_count; ++i) EXPECT_EQ(list.sort_value[i], c.values[list.move[i] - 1]);
  }
}

// ---------------------------------------------------------------------------
// Killers

class MoveOrderKillers : public ::testing::Test {
 protected:
  PlyFrame frames[8]{};  // by ply, the killers cleared
};

TEST_F(MoveOrderKillers, GoToStartAndTheNextPositionWhenInTheList) {
  // Captures 1 and 2, then the quiet moves 3 to 6.
  const struct {
    const char* what;
    int start;
    Move k1, k2;
    std::vector<Move> order;
  } cases[] = {
      {"behind the best capture", 1, 5, 3, {1, 5, 3, 2, 4, 6}},
      {"no captures: to the front", 0, 6, 4, {6, 4, 1, 2, 3, 5}},
      {"only the second killer in the list", 1, 99, 5, {1, 2, 5, 3, 4, 6}},
      {"first killer already at start", 1, 2, 0, {1, 2, 3, 4, 5, 6}},
      {"neither in the list", 0, 98, 99, {1, 2, 3, 4, 5, 6}},
      {"before start: not found", 1, 1, 0, {1, 2, 3, 4, 5, 6}},
      {"past the move count: not found", 0, 7, 0, {1, 2, 3, 4, 5, 6}},
      {"the second killer found after the first moved", 0, 3, 1, {3, 1, 2, 4, 5, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MoveList list = list_with_values({60, 50, 0, 0, 0, 0, 0}, 2);
    list.move_count = 6;  // entry 7 lies past the end
    list.sort_value[6] = 70;
    for (int i = 0; i < 7; ++i) list.sort_value[i] = static_cast<i32>(list.move[i] * 10);
    frames[4].killer1 = c.k1;
    frames[4].killer2 = c.k2;
    killers_to_front(list, frames[4], c.start);
    EXPECT_EQ(moves_of(list), c.order);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(list.sort_value[i], static_cast<i32>(list.move[i] * 10));
  }
}

TEST_F(MoveOrderKillers, SaveKillerKeepsTheNewestTwoPerPly) {
  MoveList list = list_with_values({0, 0, 0}, 0);  // moves 1, 2, 3
  const struct {
    u8 ply, index;
    Move k1, k2;  // after the save
  } steps[] = {
      {2, 0, 1, 0}, {2, 0, 1, 0},  // the first killer again: nothing changes
      {2, 1, 2, 1}, {2, 0, 1, 2},  // the second killer: the two exchange
      {2, 2, 3, 1}, {5, 1, 2, 0},  // another ply keeps its own pair
  };
  for (const auto& s : steps) {
    save_killer(frames[s.ply], list.move[s.index]);
    EXPECT_EQ(frames[s.ply].killer1, s.k1);
    EXPECT_EQ(frames[s.ply].killer2, s.k2);
  }
  EXPECT_EQ(frames[2].killer1, 3u);
  EXPECT_EQ(frames[3].killer1, 0u);
}

// ---------------------------------------------------------------------------
// The order of a node's moves

class MoveOrderNode : public SearchFixture {};

// The list a node at ply 1 builds, read back after a search of every move:
// the open window never cuts off, so the quiet moves that staged generation
// adds late are all in it, in the order they were tried.
std::vector<Move> node_order() {
  at_ply(1);
  enter(NodeKind::PV, -INFINITE_SCORE, INFINITE_SCORE, 2, 1);
  return moves_of(frame(1).moves);
}

// The expected order: table move, best capture, the two killers, the other
// captures by falling value, the other moves in generation order.
std::vector<Move> expected_order(Move hash, Move k1, Move k2) {
  MoveList generated = full_list(pos());
  sort_captures(generated);
  std::vector<Move> captures(generated.move, generated.move + generated.capture_count);
  std::vector<Move> quiet(generated.move + generated.capture_count, generated.move + generated.move_count);
  std::vector<Move> out;
  std::vector<Move> front;
  if (!captures.empty()) {
    front.push_back(captures.front());
    captures.erase(captures.begin());
  }
  for (const Move k : {k1, k2}) {
    front.push_back(k);
    std::erase(captures, k);
    std::erase(quiet, k);
  }
  front.insert(front.end(), captures.begin(), captures.end());
  front.insert(front.end(), quiet.begin(), quiet.end());
  out.push_back(hash);
  for (const Move m : front)
    if (m != hash) out.push_back(m);
  return out;
}

TEST_F(MoveOrderNode, TableMoveThenBestCaptureThenKillersThenTheRest) {
  const struct {
    const char* fen;
    const char *hash, *k1, *k2;
  } cases[] = {
      // Captures: e4xd5, e4xf5, Nc3xd5, Qd1xd5.
      {"4k3/8/8/3n1p2/4P3/2N5/8/3QK3 w - - 0 1", "d1h5", "c3b5", "e1f2"},
      {"4k3/8/8/3n1p2/4P3/2N5/8/3QK3 w - - 0 1", "c3d5", "d1g4", "c3a4"},  // a capture as table move
      {"3qk3/8/2n5/4p3/3N1P2/8/8/4K3 b - - 0 1", "d8h4", "c6b4", "e8f7"},
      {"4k3/8/8/8/8/8/4P3/R3K3 w Q - 0 1", "e2e4", "a1a7", "e1c1"},  // no captures: killers in front
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " " + c.hash);
    load(c.fen);
    const Move hash = find_move(pos(), c.hash), k1 = find_move(pos(), c.k1), k2 = find_move(pos(), c.k2);
    ASSERT_TRUE(hash && k1 && k2);
    make_hash_move(hash);
    frame(1).killer1 = k1;
    frame(1).killer2 = k2;
    EXPECT_EQ(node_order(), expected_order(hash, k1, k2));
  }
}

}  // namespace
