// The reference procedure of move ordering on a full list, as the staged
// lists of the search must reproduce it: the killers moved to a start
// position and the next one, then the table's move to the front, each by
// moving the first entry holding it (at or after its place) up.
#pragma once

#include "search/context.h"
#include "search/ordering.h"

namespace test_support {

inline void killers_to_front(MoveList& list, const PlyFrame& frame, int start) {
  if (frame.killer1) ordering_detail::move_to_position(list, frame.killer1, start);
  if (frame.killer2) ordering_detail::move_to_position(list, frame.killer2, start + 1);
}

// Moves the first entry holding move to position 0; nothing when absent (or 0).
inline void hash_move_to_front(MoveList& list, Move move) {
  if (move) ordering_detail::move_to_position(list, move, 0);
}

}  // namespace test_support
