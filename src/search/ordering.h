// Move ordering on a node's move list.
#pragma once

#include "board/types.h"

// Moves the first entry holding move (with its sort value) to position 0,
// shifting the entries before it up by one; nothing happens when absent.
inline void hash_move_to_front(MoveList& list, Move move) {
  for (int p = 0; p < list.move_count; ++p) {
    if (list.move[p] != move) continue;
    const i32 value = list.sort_value[p];
    for (int k = p; k > 0; --k) {
      list.move[k] = list.move[k - 1];
      list.sort_value[k] = list.sort_value[k - 1];
    }
    list.move[0] = move;
    list.sort_value[0] = value;
    return;
  }
}
