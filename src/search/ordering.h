// Move ordering on a node's move list: capture sort, killers and the table's move.
#pragma once

#include "board/types.h"

// Killer moves per ply: the latest cut-off move that was not a plain
// capture, and the one before it; cleared at every iteration.
extern Move killer1[PLY_TABLE];
extern Move killer2[PLY_TABLE];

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

inline void killers_to_front(MoveList& list, u8 ply, int start) {
  if (killer1[ply]) ordering_detail::move_to_position(list, killer1[ply], start);
  if (killer2[ply]) ordering_detail::move_to_position(list, killer2[ply], start + 1);
}

inline void save_killer(const MoveList& list, u8 i, u8 ply) {
  const Move m = list.move[i];
  if (killer1[ply] == m) return;
  killer2[ply] = killer1[ply];
  killer1[ply] = m;
}

// Moves the first entry holding move to position 0; nothing when absent.
inline void hash_move_to_front(MoveList& list, Move move) { ordering_detail::move_to_position(list, move, 0); }

inline bool is_killer(Move m, u8 ply) { return m == killer1[ply] || m == killer2[ply]; }
