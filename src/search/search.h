// The main alpha-beta search, one template for both colours and the three
// node kinds: principal-variation search with check extension, the table,
// killers, razoring, futility, the null move and the late-move reduction.
#pragma once

#include "eval/evaluate.h"
#include "hash/hash_table.h"
#include "movegen/attacks.h"
#include "movegen/generate.h"
#include "search/child.h"
#include "search/context.h"
#include "search/ordering.h"
#include "search/params.h"
#include "search/poll.h"
#include "search/quiesce.h"
#include "search/repetition.h"
#include "search/search_side.h"

// PV: on the principal variation, searched with the open window.
// NON_PV: a zero-window node.
// NO_NULL: a zero-window node below a null move, whose subtree tries no
// further null move.
enum class NodeKind { PV, NON_PV, NO_NULL };

// The kind of a node's zero-window children.
constexpr NodeKind zero_window_child(NodeKind k) {
  return k == NodeKind::NO_NULL ? NodeKind::NO_NULL : NodeKind::NON_PV;
}

// Searches the node at ply; the caller has set its frame's last_kind and in_check.
// The searches throw nothing: they run only with a table, which the
// interface sets up before any search, so a table fault cannot reach them.
// Being noexcept, they need no unwinding paths for the child scopes
// (child.h), which cost the 32-bit build much of its speed.
template <Side S, NodeKind K>
inline i32 search(SearchContext& ctx, i32 alpha, i32 beta, u8 depth_limit, u8 ply) noexcept;

// Enters the node at ply reached by a move of kind last_kind.
template <Side S, NodeKind K>
inline i32 search_child(SearchContext& ctx, i32 alpha, i32 beta, u8 depth_limit, u8 ply, u32 last_kind, bool in_check) {
  PlyFrame& f = ctx.frame(ply);
  f.last_kind = last_kind;
  f.in_check = in_check;
  return search<S, K>(ctx, alpha, beta, depth_limit, ply);
}

struct Extension {
  u8 depth_limit;
  bool gives_check;
};

// After side S moved: one ply deeper when the move gives check.
template <Side S> inline Extension check_extension(const Position& pos, u8 depth_limit) {
  if (king_in_check<SideTraits<S>::them>(pos)) return {static_cast<u8>(depth_limit + 1), true};
  return {depth_limit, false};
}

namespace search_detail {

// Stores are skipped once the stop flag is set: the scores of an interrupted
// search are meaningless and would mislead the next one.
inline void store(SearchContext& ctx, u64 key, Move move, i32 score, u8 type, u8 ply, u8 depth_limit) {
  if (ctx.control.stop) return;
  ctx.table.store(key, move, score, type, ply, depth_limit);
}

// Razoring then futility near the horizon (non-PV nodes, not in check,
// remaining depth 1 to 3). Nothing when the node goes on.
template <Side S>
inline std::optional<i32> razor_or_futility(SearchContext& ctx, i32 alpha, i32 beta, u8 ply, int remaining) {
  using Mover = SearchSide<S>;
  const i32 far = Mover::far(alpha, beta);
  const i32 r = razoring_margin[remaining], f = futility_margin[remaining];
  i32 v = ctx.pos.material_balance();
  if (Mover::better(worsen<S>(far, r), v)) {
    const i32 q = quiesce<S, false>(ctx, alpha, beta, ply);
    if (Mover::better(worsen<S>(far, r), q)) return q;
    v = q;
  }
  if (!Mover::better(Mover::improve(far, f), v)) {
    const i32 e = static_score(ctx.pos, ctx.pawn_cache, ctx.frame(ply).minors);
    if (!Mover::better(Mover::improve(far, f), e)) return e;
  }
  return std::nullopt;
}

// The null move with its verification search from remaining depth
// NULL_VERIFY_REMAINING. Position, key and node count are as on entry when
// it returns.
template <Side S, NodeKind K> [[gnu::always_inline]] inline std::optional<i32> null_move(SearchContext& ctx, i32 alpha,
                                                                                         i32 beta, u8 depth_limit,
                                                                                         u8 ply) {
  using Mover = SearchSide<S>;
  constexpr Side them = SideTraits<S>::them;
  SearchControl& control = ctx.control;
  const PlyFrame& frame = ctx.frame(ply);
  const int remaining = depth_limit - ply;
  if (K != NodeKind::NON_PV || control.null_move_on != 1 || depth_limit <= NULL_MIN_DEPTH_LIMIT ||
      remaining < NULL_MIN_REMAINING || is_capture(frame.last_kind) || frame.in_check)
    return std::nullopt;

  const i32 own = Mover::own(alpha, beta), far = Mover::far(alpha, beta);
  const u64 saved_nodes = control.nodes;
  i32 s;
  {
    const NullMoveChild child(ctx, ply);
    s = search_child<them, NodeKind::NO_NULL>(ctx, Mover::zero_alpha(own), Mover::zero_beta(own),
                                              static_cast<u8>(depth_limit - NULL_REDUCTION), static_cast<u8>(ply + 1),
                                              frame.last_kind, frame.in_check);
  }
  control.nodes = saved_nodes;

  if (Mover::better(far, s)) return std::nullopt;
  if (remaining < NULL_VERIFY_REMAINING) return far;
  // The verification searches this node again, its frame as it is.
  const i32 v = search<S, NodeKind::NO_NULL>(ctx, SearchSide<them>::zero_alpha(far), SearchSide<them>::zero_beta(far),
                                             static_cast<u8>(depth_limit - NULL_VERIFY_REDUCTION), ply);
  if (Mover::better(far, v)) return std::nullopt;
  return far;
}

}  // namespace search_detail

// A node before the horizon, entered and counted by search.
template <Side S, NodeKind K>
i32 interior_node(SearchContext& ctx, i32 alpha, i32 beta, u8 depth_limit, u8 ply) noexcept {
  using namespace search_detail;
  using Mover = SearchSide<S>;
  constexpr Side them = SideTraits<S>::them;
  constexpr bool pv_node = K == NodeKind::PV;
  constexpr NodeKind zero_kind = zero_window_child(K);
  SearchControl& control = ctx.control;
  Position& pos = ctx.pos;
  i32 best = Mover::worst;
  bool legal_found = false, raised = false;
  const ParentNode<S> parent(ctx, ply);
  const u64 entry_key = parent.key;

  if (is_repetition(ctx, ply)) {
    if (pv_node) ctx.pv.record_path(0, ply);
    return 0;
  }
  PlyFrame& frame = ctx.frame(ply);
  const bool in_check = frame.in_check;
  const int remaining = depth_limit - ply;
  if (!pv_node) {
    if (const auto h = ctx.table.probe_score<S>(entry_key, ply, depth_limit, alpha, beta)) return *h;
    if (remaining < RAZOR_BELOW_REMAINING && !in_check)
      if (const auto r = razor_or_futility<S>(ctx, alpha, beta, ply, remaining)) return *r;
  }
  if (const auto n = null_move<S, K>(ctx, alpha, beta, depth_limit, ply)) return *n;

  MoveList& list = frame.moves;
  StagedMoves<S> moves(list, pos);
  moves.killers_to_front(frame);
  moves.table_move_to_front(ctx.table, entry_key);
  // The moves a store names when no later move improves on them.
  Move raised_move = moves.first(), best_move = raised_move;

  i32& own = Mover::own(alpha, beta);
  const i32 far = Mover::far(alpha, beta);
  const u8 child_ply = static_cast<u8>(ply + 1);
  PvLine local;
  local.length = 0;
  local.score_move = 0;
  for (unsigned i = 0; moves.has(i); ++i) {
    const Move m = moves[i];
    const u32 kind = move_kind(m);
    // The next sibling's record starts loading while this move's subtree is
    // searched; a child on the horizon probes nothing.
    if (remaining > 1)
      if (const Move next = moves.known(i + 1)) ctx.table.prefetch(probable_key_after<S>(pos, next));
    i32 s;
    {
      Child<S> child(parent, m, remaining > 1 ? ChildKey::AT_MAKE : ChildKey::ON_DEMAND);
      if (!child.legal(in_check)) continue;
      legal_found = true;
      ++control.nodes;
      if (pv_node) ctx.pv.path[ply] = m;
      const Extension ext = check_extension<S>(pos, depth_limit);
      if (ext.gives_check) child.give_key();

      if (pv_node && i == 0) {
        s = search_child<them, NodeKind::PV>(ctx, alpha, beta, ext.depth_limit, child_ply, kind, ext.gives_check);
      } else {
        const i32 za = Mover::zero_alpha(own), zb = Mover::zero_beta(own);
        bool settled = false;
        // The depth test first: near the horizon it settles the question alone.
        const bool reduce = ext.depth_limit - ply >= LMR_MIN_REMAINING && i > 0 && !in_check && !ext.gives_check &&
                            !is_capture(kind) && !is_promotion(kind) && !is_killer(frame, m);
        if (reduce) {
          s = search_child<them, zero_kind>(ctx, za, zb, static_cast<u8>(ext.depth_limit - 1), child_ply, kind, false);
          settled = !Mover::better(s, own);
        }
        if (!settled) {
          s = search_child<them, zero_kind>(ctx, za, zb, ext.depth_limit, child_ply, kind, ext.gives_check);
          if (pv_node && alpha < s && s < beta)
            s = search_child<them, NodeKind::PV>(ctx, alpha, beta, ext.depth_limit, child_ply, kind, ext.gives_check);
        }
      }
    }

    if (Mover::better(s, best)) {
      if (Mover::better(s, own)) {
        if (!Mover::better(far, s)) {
          if (!is_capture(kind) && !control.stop) save_killer(frame, m);
          store(ctx, entry_key, m, s, HASH_TYPE_CUTOFF, ply, depth_limit);
          return s;
        }
        own = s;
        raised = true;
        raised_move = m;
        if (pv_node) ctx.pv.save_pv(local);
      }
      best = s;
      best_move = m;
    }
  }

  if (!legal_found) {
    const i32 score = king_in_check<S>(pos) ? Mover::mated(ply) : 0;
    if (pv_node) ctx.pv.record_path(score, ply);
    return score;
  }
  if (raised) {
    if (pv_node) ctx.pv.restore_pv(local);
    store(ctx, entry_key, raised_move, own, HASH_TYPE_EXACT, ply, depth_limit);
    return best;
  }
  store(ctx, entry_key, best_move, best, HASH_TYPE_NO_RAISE, ply, depth_limit);
  return best;
}

// Inline at each call: a node at the horizon goes straight to quiescence
// without the interior node's frame.
template <Side S, NodeKind K>
inline i32 search(SearchContext& ctx, i32 alpha, i32 beta, u8 depth_limit, u8 ply) noexcept {
  if (ctx.control.stop) return 0;
  count_deadline_node(ctx);
  count_clock_node(ctx);
  // The last table ply is a horizon whatever the depth limit.
  if (ply >= depth_limit || ply >= MAX_PLY) {
    poll_search_input(ctx);
    return quiesce<S, K == NodeKind::PV>(ctx, alpha, beta, ply);
  }
  return interior_node<S, K>(ctx, alpha, beta, depth_limit, ply);
}
