// The reference procedure of move ordering on a full list, as the staged
// lists of the search must reproduce it: the killers moved to a start
// position and the next one, then the table's move to the front, each by
// moving the first entry holding it (at or after its place) up.
//
// reference_order computes the whole order the plain way, with no code of the
// engine's ordering: the captures sorted by the exchange sort, then the first
// killer to position start (1 behind a best capture worth at least
// KILLERS_BEHIND_CAPTURE_VALUE, else 0), the second to start + 1 and the table
// move to the front; a move not found at or after its position (or 0) stays
// put.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "search/context.h"
#include "search/ordering.h"
#include "search/params.h"

namespace test_support {

inline void killers_to_front(MoveList& list, const PlyFrame& frame, int start) {
  if (frame.killer1) ordering_detail::move_to_position(list, frame.killer1, start);
  if (frame.killer2) ordering_detail::move_to_position(list, frame.killer2, start + 1);
}

// Moves the first entry holding move to position 0; nothing when absent (or 0).
inline void hash_move_to_front(MoveList& list, Move move) {
  if (move) ordering_detail::move_to_position(list, move, 0);
}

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

// The first entry at or after position that holds move goes to position, the
// entries between one place down.
inline void move_entry_to(std::vector<OrderedMove>& moves, Move move, std::size_t position) {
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
inline std::vector<Move> reference_order(const MoveList& full, Move killer1, Move killer2, Move table_move) {
  std::vector<OrderedMove> moves;
  for (int i = 0; i < full.move_count; ++i) moves.push_back({full.move[i], full.sort_value[i]});
  exchange_sort(moves, full.capture_count);
  const std::size_t start =
      full.capture_count > 0 && moves[0].value >= search_params::KILLERS_BEHIND_CAPTURE_VALUE ? 1 : 0;
  move_entry_to(moves, killer1, start);
  move_entry_to(moves, killer2, start + 1);
  move_entry_to(moves, table_move, 0);
  std::vector<Move> order;
  for (const OrderedMove& m : moves) order.push_back(m.move);
  return order;
}

}  // namespace test_support
