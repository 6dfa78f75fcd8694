// The principal variation (path of the current line and the recorded best
// line) and the repetition test over the search line and the game.
#pragma once

#include "board/types.h"
#include "hash/zobrist.h"

struct PvLine {
  Move moves[PLY_TABLE];
  i32 score_move;
  u8 length;
};

struct PvStore {
  Move path[PLY_TABLE];
  PvLine PV_best_point;
};

extern PvStore pv_store;

// PV_best_point becomes the current line up to ply.
inline void record_path(i32 score, u8 ply) {
  PvLine& best = pv_store.PV_best_point;
  for (int p = 0; p < ply; ++p) best.moves[p] = pv_store.path[p];
  best.score_move = score;
  best.length = ply;
}

inline void copy_line(PvLine& to, const PvLine& from) {
  for (int p = 0; p < from.length; ++p) to.moves[p] = from.moves[p];
  to.score_move = from.score_move;
  to.length = from.length;
}

inline void save_pv(PvLine& local) { copy_line(local, pv_store.PV_best_point); }
inline void restore_pv(const PvLine& local) { copy_line(pv_store.PV_best_point, local); }
inline void set_path_move(u8 ply, const MoveList& list, u8 i) { pv_store.path[ply] = list.move[i]; }

// Same side to move, at least four plies back: on the search line from ply 4,
// in the game history below it.
inline bool is_repetition(u8 ply) {
  const KeyHistory& h = key_history;
  const u64 key = h.ply_keys[ply];
  if (ply >= 4) {
    for (int j = ply - 4; j >= 0; j -= 2)
      if (h.ply_keys[j] == key) return true;
    return false;
  }
  const int s = h.game_keys_last + ply;
  if (s < 4) return false;
  for (int j = s - 4; j >= 0; j -= 2)
    if (h.game_keys[j] == key) return true;
  return false;
}
