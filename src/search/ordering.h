// Move ordering on a node's move list: capture sort, killers and the table's
// move.
#pragma once

#include "board/types.h"
#include "search/context.h"

// Exchange sort of the capture part by falling value. Equal values are never
// exchanged directly, which fixes their relative order.
inline void sort_captures(MoveList& list) {
  const int n = list.capture_count;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (list.sort_value[i] < list.sort_value[j]) {
        const Move m = list.move[i];
        const i32 v = list.sort_value[i];
        list.move[i] = list.move[j];
        list.sort_value[i] = list.sort_value[j];
        list.move[j] = m;
        list.sort_value[j] = v;
      }
}

namespace ordering_detail {

// Moves the first entry at or after position start that holds move to start.
inline void move_to_position(MoveList& list, Move move, int start) {
  for (int p = start; p < list.move_count; ++p) {
    if (list.move[p] != move) continue;
    const i32 value = list.sort_value[p];
    for (int k = p; k > start; --k) {
      list.move[k] = list.move[k - 1];
      list.sort_value[k] = list.sort_value[k - 1];
    }
    list.move[start] = move;
    list.sort_value[start] = value;
    return;
  }
}

}  // namespace ordering_detail

inline void killers_to_front(MoveList& list, const PlyFrame& frame, int start) {
  if (frame.killer1) ordering_detail::move_to_position(list, frame.killer1, start);
  if (frame.killer2) ordering_detail::move_to_position(list, frame.killer2, start + 1);
}

inline void save_killer(PlyFrame& frame, Move m) {
  if (frame.killer1 == m) return;
  frame.killer2 = frame.killer1;
  frame.killer1 = m;
}

inline bool is_killer(const PlyFrame& frame, Move m) { return m == frame.killer1 || m == frame.killer2; }

// Moves the first entry holding move to position 0; nothing when absent (or 0).
inline void hash_move_to_front(MoveList& list, Move move) {
  if (move) ordering_detail::move_to_position(list, move, 0);
}

// The table's move for key, if any, to the front of the list.
inline void table_move_to_front(MoveList& list, const Hash& table, u64 key) {
  hash_move_to_front(list, table.probe_move(key));
}
