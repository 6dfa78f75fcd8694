// Putting the table's move in front of a move list.
#include "../support/ordering_reference.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using test_support::hash_move_to_front;

// Each sort value is ten times its move, so move 3 carries 30 and a value parted from its move
// shows after reordering.
MoveList list_of(const std::vector<Move>& moves) {
  MoveList list{};
  for (std::size_t i = 0; i < moves.size(); ++i) {
    list.move[i] = moves[i];
    list.sort_value[i] = static_cast<i32>(moves[i] * 10);
  }
  list.move_count = static_cast<u8>(moves.size());
  return list;
}

// Takes count apart from the list's own move_count, so a caller can also read entries past it.
std::vector<Move> moves_of(const MoveList& list, int count) { return std::vector<Move>(list.move, list.move + count); }

}  // namespace

TEST(HashMoveToFront, MovesTheFirstCopyUpWithItsValue) {
  const struct {
    std::vector<Move> before;
    Move move;
    std::vector<Move> after;
  } cases[] = {
      {{1, 2, 3, 4}, 3, {3, 1, 2, 4}}, {{1, 2, 3, 4}, 4, {4, 1, 2, 3}},
      {{1, 2, 3, 4}, 1, {1, 2, 3, 4}},  // already in front
      {{1, 2, 3, 4}, 9, {1, 2, 3, 4}},  // not in the list
      {{5, 7, 7}, 7, {7, 5, 7}},       {{}, 1, {}},
  };
  for (const auto& c : cases) {
    MoveList list = list_of(c.before);
    hash_move_to_front(list, c.move);
    // The entries ahead must shift down in order: bringing 4 up in {1, 2, 3, 4} gives {4, 1, 2,
    // 3}, where a swap would give {4, 2, 3, 1}.
    EXPECT_EQ(moves_of(list, list.move_count), c.after) << c.move;
    for (int i = 0; i < list.move_count; ++i) EXPECT_EQ(list.sort_value[i], static_cast<i32>(list.move[i] * 10));
  }
}

TEST(HashMoveToFront, IgnoresEntriesPastTheMoveCount) {
  MoveList list = list_of({1, 2, 3});
  // Move 3 stays in the array at index 2 but now lies outside the count, so it must not be found.
  list.move_count = 2;
  hash_move_to_front(list, 3);
  EXPECT_EQ(moves_of(list, 3), (std::vector<Move>{1, 2, 3}));
}
