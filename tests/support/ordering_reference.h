// The order in which a main-search node tries its moves, computed the plain
// way on the full move list: the reference that the staged lists of
// search/ordering.h must reproduce. The captures are sorted by the exchange
// sort, then the first killer goes to position start, the second to start + 1
// and the table move to the front; a move goes from the first entry at or
// after its position that holds it, the entries between moving one place
// down, and stays put when no such entry exists (or it is 0).
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "board/types.h"

namespace test_support {

struct OrderedMove {
  Move move;
  i32 value;
};

// The exchange sort of the first capture_count entries by falling value:
// entry i is exchanged with each later capture worth more than it.
inline void exchange_sort(std::vector<OrderedMove>& moves, std::size_t capture_count) {
  for (std::size_t i = 0; i + 1 < capture_count; ++i)
    for (std::size_t j = i + 1; j < capture_count; ++j)
      if (moves[i].value < moves[j].value) std::swap(moves[i], moves[j]);
}

inline void move_to_position(std::vector<OrderedMove>& moves, Move move, std::size_t position) {
  if (move == 0) return;
  for (std::size_t p = position; p < moves.size(); ++p) {
    if (moves[p].move != move) continue;
    const OrderedMove found = moves[p];
    moves.erase(moves.begin() + static_cast<std::ptrdiff_t>(p));
    moves.insert(moves.begin() + static_cast<std::ptrdiff_t>(position), found);
    return;
  }
}

// full: the node's list as generate_all leaves it, captures first.
inline std::vector<Move> reference_order(const MoveList& full, Move killer1, Move killer2, std::size_t start,
                                         Move table_move) {
  std::vector<OrderedMove> moves;
  for (int i = 0; i < full.move_count; ++i) moves.push_back({full.move[i], full.sort_value[i]});
  exchange_sort(moves, full.capture_count);
  move_to_position(moves, killer1, start);
  move_to_position(moves, killer2, start + 1);
  move_to_position(moves, table_move, 0);
  std::vector<Move> order;
  for (const OrderedMove& m : moves) order.push_back(m.move);
  return order;
}

}  // namespace test_support
