// The principal variation: the path of the current line and the recorded
// best line.
#pragma once

#include "board/types.h"

struct PvLine {
  Move moves[PLY_TABLE];
  i32 score_move;
  u8 length;
};

inline void copy_line(PvLine& to, const PvLine& from) {
  for (int p = 0; p < from.length; ++p) to.moves[p] = from.moves[p];
  to.score_move = from.score_move;
  to.length = from.length;
}

struct PvStore {
  Move path[PLY_TABLE];
  PvLine PV_best_point;

  // The best line becomes the current path up to ply, with its score.
  void record_path(i32 score, u8 ply) {
    for (int p = 0; p < ply; ++p) PV_best_point.moves[p] = path[p];
    PV_best_point.score_move = score;
    PV_best_point.length = ply;
  }
  void save_pv(PvLine& local) const { copy_line(local, PV_best_point); }
  void restore_pv(const PvLine& local) { copy_line(PV_best_point, local); }
  const PvLine& best() const { return PV_best_point; }
};
