// Move ordering on a node's move list: capture sort, killers and the table's
// move, on a full list or on one whose quiet moves come later.
#pragma once

#include "board/types.h"
#include "movegen/generate.h"
#include "search/context.h"
#include "search/params.h"

// Pass i of the exchange sort of the capture part by falling value: entry i
// is exchanged with each later entry worth more than it, leaving the best of
// entries i on at i. Equal values are never exchanged directly, which fixes
// their relative order. Entry i is held in registers through the pass.
inline void sort_capture_pass(MoveList& list, int i) {
  Move held = list.move[i];
  i32 value = list.sort_value[i];
  for (int j = i + 1; j < list.capture_count; ++j)
    if (value < list.sort_value[j]) {
      const Move m = list.move[j];
      const i32 v = list.sort_value[j];
      list.move[j] = held;
      list.sort_value[j] = value;
      held = m;
      value = v;
    }
  list.move[i] = held;
  list.sort_value[i] = value;
}

// The whole exchange sort. Pass i reads only entries i on, which earlier
// passes have settled: running pass i just before entry i is needed gives
// the same order.
inline void sort_captures(MoveList& list) {
  for (int i = 0; i + 1 < list.capture_count; ++i) sort_capture_pass(list, i);
}

namespace ordering_detail {

// Moves the first entry at or after position start that holds move to
// start; false when there is none.
inline bool move_to_position(MoveList& list, Move move, int start) {
  for (int p = start; p < list.move_count; ++p) {
    if (list.move[p] != move) continue;
    const i32 value = list.sort_value[p];
    for (int k = p; k > start; --k) {
      list.move[k] = list.move[k - 1];
      list.sort_value[k] = list.sort_value[k - 1];
    }
    list.move[start] = move;
    list.sort_value[start] = value;
    return true;
  }
  return false;
}

}  // namespace ordering_detail

inline void save_killer(PlyFrame& frame, Move m) {
  if (frame.killer1 == m) return;
  frame.killer2 = frame.killer1;
  frame.killer1 = m;
}

inline bool is_killer(const PlyFrame& frame, Move m) { return m == frame.killer1 || m == frame.killer2; }

// The table's move for key, if any, to the front of the list.
inline void table_move_to_front(MoveList& list, const Hash& table, u64 key) {
  if (const Move move = table.probe_move(key)) ordering_detail::move_to_position(list, move, 0);
}

// Where the killers go in a node's list: behind a first capture worth at
// least KILLERS_BEHIND_CAPTURE_VALUE, else in front.
inline int killer_start(const MoveList& list) {
  return list.capture_count > 0 && list.sort_value[0] >= search_params::KILLERS_BEHIND_CAPTURE_VALUE ? 1 : 0;
}

// A main-search node's moves, side S to move, in the order of the full list
// ordered as above, with the quiet moves generated only when the loop gets
// to them. Until then a quiet killer or table move is tested on its own and
// put where the reordering of the full list would have put it.
template <Side S> class StagedMoves {
 public:
  // The captures generated and sorted.
  StagedMoves(MoveList& list, const Position& pos) : list_(list), pos_(pos) {
    generate_captures<S>(list, pos);
    sort_captures(list);
  }

  // The killers at killer_start and the place after it.
  void killers_to_front(const PlyFrame& frame) {
    const int start = killer_start(list_);
    if (frame.killer1) move_to_position(frame.killer1, start);
    if (frame.killer2) move_to_position(frame.killer2, start + 1);
  }
  void table_move_to_front(const Hash& table, u64 key) {
    if (const Move move = table.probe_move(key)) move_to_position(move, 0);
  }

  // Whether there is an i-th move; reaching the quiet part generates it.
  bool has(unsigned i) {
    if (i >= list_.move_count && !quiet_done_) generate_rest();
    return i < list_.move_count;
  }
  Move operator[](unsigned i) const { return list_.move[i]; }
  // The i-th move if it is in the list already (nothing is generated), else 0.
  Move known(unsigned i) const { return i < list_.move_count ? list_.move[i] : 0; }
  // The first move, as the node's store names it when no move scores.
  Move first() {
    has(0);
    return list_.move[0];
  }

 private:
  // As ordering_detail::move_to_position on the full list, whose quiet part
  // would follow the entries there are. Before that part exists, a quiet
  // move can be in the list only if it was placed there ahead, so only then
  // is the list searched for it; any other move is searched for as usual.
  void move_to_position(Move move, int start) {
    if (quiet_done_ || !is_quiet(move_kind(move)) || taken(move)) {
      ordering_detail::move_to_position(list_, move, start);
      return;
    }
    if (!generates_quiet<S>(pos_, move)) return;
    if (start > list_.move_count || list_.move_count >= MOVE_LIST_CAPACITY) {
      // The place lies in the quiet part itself: generate it and reorder as usual.
      generate_rest();
      ordering_detail::move_to_position(list_, move, start);
      return;
    }
    for (int k = list_.move_count; k > start; --k) {
      list_.move[k] = list_.move[k - 1];
      list_.sort_value[k] = list_.sort_value[k - 1];
    }
    list_.move[start] = move;
    list_.sort_value[start] = 0;
    ++list_.move_count;
    taken_[taken_count_++] = move;
  }

  bool taken(Move move) const {
    for (int t = 0; t < taken_count_; ++t)
      if (taken_[t] == move) return true;
    return false;
  }

  // Appends the quiet moves but those already taken ahead. The generator
  // makes each of them once at most, so the test stops when all are found.
  void generate_rest() {
    const unsigned first_quiet = list_.move_count;
    generate_quiet<S>(list_, pos_);
    quiet_done_ = true;
    int missing = taken_count_;
    if (missing == 0) return;
    unsigned n = first_quiet;
    for (unsigned i = first_quiet; i < list_.move_count; ++i) {
      if (missing > 0 && taken(list_.move[i])) {
        --missing;
        continue;
      }
      list_.move[n] = list_.move[i];
      list_.sort_value[n] = list_.sort_value[i];
      ++n;
    }
    list_.move_count = static_cast<u8>(n);
  }

  MoveList& list_;
  const Position& pos_;
  bool quiet_done_ = false;
  Move taken_[3];  // the two killers and the table move at most
  int taken_count_ = 0;
};
