// Quiescence search: stand pat on material plus evaluation, then captures
// best first, with delta pruning of the hopeless victims.
#pragma once

#include "eval/evaluate.h"
#include "movegen/generate.h"
#include "search/child.h"
#include "search/context.h"
#include "search/ordering.h"
#include "search/params.h"
#include "search/poll.h"
#include "search/search_side.h"

namespace search_detail {

using namespace search_params;

// The victims worth capturing and the node's best when the stand pat lies
// DELTA_MARGIN or more below the window: pawns are dropped, then minor
// pieces and rooks as the deficit grows, and best moves DELTA_MARGIN
// towards the window.
struct DeltaPruning {
  u64 victims;
  i32 best;
};

template <Side S> inline DeltaPruning delta_prune(const Position& pos, i32 own, i32 best) {
  constexpr Side them = SideTraits<S>::them;
  u64 hopeless = pos.pieces<them>(PAWN);
  if (SearchSide<S>::better(worsen<S>(own, DELTA_MINOR_MARGIN), best))
    hopeless |= pos.pieces<them>(KNIGHT) | pos.pieces<them>(BISHOP);
  if (SearchSide<S>::better(worsen<S>(own, DELTA_ROOK_MARGIN), best)) hopeless |= pos.pieces<them>(ROOK);
  return {~hopeless, SearchSide<S>::improve(best, DELTA_MARGIN)};
}

}  // namespace search_detail

template <Side S, bool PV> i32 quiesce(SearchContext& ctx, i32 alpha, i32 beta, u8 ply) noexcept {
  using namespace search_detail;
  using Mover = SearchSide<S>;
  constexpr Side them = SideTraits<S>::them;
  Position& pos = ctx.pos;
  // A stopped search's scores are never used: return at once.
  if (ctx.control.stop) return 0;
  count_clock_node(ctx);
  i32& own = Mover::own(alpha, beta);
  const i32 far = Mover::far(alpha, beta);

  PlyFrame& frame = ctx.frame(ply);
  const i32 stand_pat = static_score(pos, ctx.pawn_cache, frame.minors);
  // The checked build tests every stand pat against a full recount: the
  // carried minor placement and the pawn cache must agree with the board.
  assert(stand_pat == static_score(pos));
  bool raised = false;
  if (Mover::better(stand_pat, own)) {
    if (!Mover::better(far, stand_pat)) return stand_pat;
    own = stand_pat;
    raised = true;
  }
  i32 best = stand_pat;
  // The last table ply is a leaf whatever captures remain.
  if (ply >= MAX_PLY) {
    if (raised && PV) ctx.pv.record_path(best, ply);
    return best;
  }

  u64 victims = ALL_VICTIMS;
  if (Mover::better(worsen<S>(own, DELTA_MARGIN), stand_pat)) {
    const DeltaPruning pruned = delta_prune<S>(pos, own, best);
    victims = pruned.victims;
    best = pruned.best;
  }
  MoveList& list = frame.captures;
  generate_captures<S>(list, pos, victims);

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
      const i32 score = Mover::king_captured(ply);
      if (PV) ctx.pv.record_path(score, ply);
      return score;
    }
    i32 v;
    {
      const CaptureChild<S> child(ctx, m, ply);
      v = quiesce<them, PV>(ctx, alpha, beta, static_cast<u8>(ply + 1));
    }
    if (Mover::better(v, best)) {
      if (Mover::better(v, own)) {
        if (!Mover::better(far, v)) return v;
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
