// Quiescence search: stand pat on material plus evaluation, then captures
// best first, with delta pruning by narrowing the opponent's occupancy word.
#pragma once

#include "board/make_move.h"
#include "eval/evaluate.h"
#include "movegen/generate.h"
#include "search/control.h"
#include "search/ordering.h"
#include "search/pv.h"
#include "search/search_side.h"

namespace search_detail {

// Removes hopeless victims from the opponent's word for one generator call:
// pawns, then minor pieces and rooks as the deficit grows. Returns best
// moved 160 towards the window.
template <Side S>
inline i32 delta_prune(u64& theirs, const u64* their_pieces, i32 own, i32 best) {
  theirs &= ~their_pieces[PAWN];
  if (SearchSide<S>::better(worsen<S>(own, 500), best)) theirs &= ~(their_pieces[KNIGHT] | their_pieces[BISHOP]);
  if (SearchSide<S>::better(worsen<S>(own, 700), best)) theirs &= ~their_pieces[ROOK];
  return SearchSide<S>::improve(best, 160);
}

}  // namespace search_detail

// Tests watch every stand-pat score through this; null in the engine.
inline void (*quiesce_observer)(i32 stand_pat) = nullptr;

template <Side S>
i32 quiesce(i32 alpha, i32 beta, u8 ply, bool pv_node) {
  using Side_ = SearchSide<S>;
  using Them = SideTraits<SideTraits<S>::them>;
  Bitboard& b = bitboard;
  i32& own = Side_::own(alpha, beta);
  const i32 far = Side_::far(alpha, beta);

  const i32 stand_pat = material_balance(b) + evaluate_position();
  if (quiesce_observer) [[unlikely]]
    quiesce_observer(stand_pat);
  bool raised = false;
  if (Side_::better(stand_pat, own)) {
    if (!Side_::better(far, stand_pat)) return stand_pat;
    own = stand_pat;
    raised = true;
  }
  i32 best = stand_pat;
  // The last table ply is a leaf whatever captures remain.
  if (ply >= MAX_PLY) {
    if (raised && pv_node) record_path(best, ply);
    return best;
  }

  u64& theirs = Them::all(b);
  b.saved_enemy_piece = theirs;
  if (Side_::better(worsen<S>(own, 160), stand_pat))
    best = search_detail::delta_prune<S>(theirs, Them::pieces(b), own, best);
  MoveList& list = quiesce_lists[ply];
  generate_captures<S>(list, b);
  sort_captures(list);
  theirs = b.saved_enemy_piece;

  const i32 start = best;
  PvLine local;
  local.length = 0;
  local.score_move = 0;
  for (unsigned i = 0; i < list.capture_count; ++i) {
    const u8 index = static_cast<u8>(i);
    const Move m = list.move[i];
    make_move<S>(list, index, ply);
    if (pv_node) pv_store.path[ply] = m;
    if (move_captured(m) == KING) {
      unmake_move<S>(list, index, ply);
      const i32 score = Side_::king_captured(ply);
      if (pv_node) record_path(score, ply);
      return score;
    }
    const i32 v = quiesce<SideTraits<S>::them>(alpha, beta, static_cast<u8>(ply + 1), pv_node);
    unmake_move<S>(list, index, ply);
    if (Side_::better(v, best)) {
      if (Side_::better(v, own)) {
        if (!Side_::better(far, v)) return v;
        own = v;
        if (pv_node) save_pv(local);
        raised = true;
      }
      best = v;
    }
  }
  if (raised && pv_node) {
    if (best == start) record_path(best, ply);
    else restore_pv(local);
  }
  return best;
}

inline i32 quiesce_white(i32 alpha, i32 beta, u8 ply, bool pv_node) { return quiesce<WHITE>(alpha, beta, ply, pv_node); }
inline i32 quiesce_black(i32 alpha, i32 beta, u8 ply, bool pv_node) { return quiesce<BLACK>(alpha, beta, ply, pv_node); }
