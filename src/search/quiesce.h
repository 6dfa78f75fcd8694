// Quiescence search: stand pat on material plus evaluation, then captures
// best first, with delta pruning by narrowing the opponent's occupancy word.
#pragma once

#include "board/make_move.h"
#include "eval/evaluate.h"
#include "movegen/generate.h"
#include "search/context.h"
#include "search/ordering.h"
#include "search/params.h"
#include "search/poll.h"
#include "search/search_side.h"

namespace search_detail {

using namespace search_params;

// Removes hopeless victims from the opponent's word for one generator call:
// pawns, then minor pieces and rooks as the deficit grows. Returns best
// moved DELTA_MARGIN towards the window.
template <Side S> inline i32 delta_prune(Position& pos, i32 own, i32 best) {
  constexpr Side them = SideTraits<S>::them;
  pos.hide_from_captures<them>(pos.pieces<them>(PAWN));
  if (SearchSide<S>::better(worsen<S>(own, DELTA_MINOR_MARGIN), best))
    pos.hide_from_captures<them>(pos.pieces<them>(KNIGHT) | pos.pieces<them>(BISHOP));
  if (SearchSide<S>::better(worsen<S>(own, DELTA_ROOK_MARGIN), best))
    pos.hide_from_captures<them>(pos.pieces<them>(ROOK));
  return SearchSide<S>::improve(best, DELTA_MARGIN);
}

}  // namespace search_detail

// Tests watch every stand-pat score through this; null in the engine.
inline void (*quiesce_observer)(const Position& pos, i32 stand_pat) = nullptr;

template <Side S, bool PV> i32 quiesce(SearchContext& ctx, i32 alpha, i32 beta, u8 ply) {
  using namespace search_detail;
  using Side_ = SearchSide<S>;
  constexpr Side them = SideTraits<S>::them;
  Position& pos = ctx.pos;
  // A stopped search's scores are never used: return at once.
  if (ctx.control.stop) return 0;
  count_clock_node(ctx);
  i32& own = Side_::own(alpha, beta);
  const i32 far = Side_::far(alpha, beta);

  PlyFrame& frame = ctx.frame(ply);
  const i32 stand_pat = static_score(pos, ctx.pawn_cache, frame.minors);
  if (quiesce_observer) [[unlikely]]
    quiesce_observer(pos, stand_pat);
  bool raised = false;
  if (Side_::better(stand_pat, own)) {
    if (!Side_::better(far, stand_pat)) return stand_pat;
    own = stand_pat;
    raised = true;
  }
  i32 best = stand_pat;
  // The last table ply is a leaf whatever captures remain.
  if (ply >= MAX_PLY) {
    if (raised && PV) ctx.pv.record_path(best, ply);
    return best;
  }

  pos.save_occupancy<them>();
  if (Side_::better(worsen<S>(own, DELTA_MARGIN), stand_pat)) best = delta_prune<S>(pos, own, best);
  MoveList& list = frame.captures;
  generate_captures<S>(list, pos);
  pos.restore_occupancy<them>();

  const i32 start = best;
  PvLine local;
  local.length = 0;
  local.score_move = 0;
  // Sorted as searched: a cutoff spares the later passes.
  for (int i = 0; i < list.capture_count; ++i) {
    sort_capture_pass(list, i);
    const Move m = list.move[i];
    if (PV) ctx.pv.path[ply] = m;
    // Taking the king ends the line; the move need not be made for that.
    if (move_captured(m) == KING) {
      const i32 score = Side_::king_captured(ply);
      if (PV) ctx.pv.record_path(score, ply);
      return score;
    }
    make_move<S, MakeScope::CAPTURE_LINE>(pos, m, ply);
    ctx.frame(ply + 1).minors = frame.minors + minor_placement_change<S>(m);
    const i32 v = quiesce<them, PV>(ctx, alpha, beta, static_cast<u8>(ply + 1));
    unmake_move<S>(pos, m, ply);
    if (Side_::better(v, best)) {
      if (Side_::better(v, own)) {
        if (!Side_::better(far, v)) return v;
        own = v;
        if (PV) ctx.pv.save_pv(local);
        raised = true;
      }
      best = v;
    }
  }
  if (raised && PV) {
    if (best == start)
      ctx.pv.record_path(best, ply);
    else
      ctx.pv.restore_pv(local);
  }
  return best;
}
