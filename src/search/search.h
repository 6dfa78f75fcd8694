// The main alpha-beta search, one template for both colours: principal-
// variation search with check extension, the table, killers, razoring,
// futility, the null move and the late-move reduction.
#pragma once

#include "board/make_move.h"
#include "eval/evaluate.h"
#include "hash/hash_table.h"
#include "hash/zobrist.h"
#include "movegen/attacks.h"
#include "movegen/generate.h"
#include "search/control.h"
#include "search/ordering.h"
#include "search/pv.h"
#include "search/quiesce.h"
#include "search/search_side.h"
#include "uci/poll.h"

template <Side S>
i32 search(i32 alpha, i32 beta, u8 depth_limit, u8 ply, u32 last_kind, bool pv_node, bool in_check,
           bool no_null);

inline constexpr i32 razoring_margin[6] = {150, 150, 200, 300, 400, 1000};
inline constexpr i32 futility_margin[6] = {150, 150, 200, 300, 400, 1000};

struct Extension {
  u8 depth_limit;
  bool gives_check;
};

// After side S moved: one ply deeper when the move gives check.
template <Side S>
inline Extension check_extension(u8 depth_limit) {
  if (king_attacked<SideTraits<S>::them>(bitboard)) return {static_cast<u8>(depth_limit + 1), true};
  return {depth_limit, false};
}

inline Extension check_extension_white(u8 depth_limit) { return check_extension<WHITE>(depth_limit); }
inline Extension check_extension_black(u8 depth_limit) { return check_extension<BLACK>(depth_limit); }

namespace search_detail {

// Stores are skipped once the stop flag is set: the scores of an interrupted
// search are meaningless and would mislead the next one.
inline void store(u8 index, u64 key, const MoveList& list, i32 score, u8 type, u8 ply, u8 depth_limit) {
  if (search_control.stop) return;
  hash_table.save_best_hash_move(index, key, list, ply, depth_limit);
  hash_table.save_best_hash_score(key, score, type, ply, depth_limit);
}

// Razoring then futility near the horizon (non-PV nodes, not in check,
// remaining depth 1 to 3). Returns NO_SCORE when the node goes on.
template <Side S>
inline i32 razor_or_futility(i32 alpha, i32 beta, u8 ply, int remaining) {
  using Side_ = SearchSide<S>;
  const i32 far = Side_::far(alpha, beta);
  const i32 r = razoring_margin[remaining], f = futility_margin[remaining];
  i32 v = material_balance(bitboard);
  if (Side_::better(worsen<S>(far, r), v)) {
    const i32 q = quiesce<S>(alpha, beta, ply, false);
    if (Side_::better(worsen<S>(far, r), q)) return q;
    v = q;
  }
  if (!Side_::better(Side_::improve(far, f), v)) {
    const i32 e = material_balance(bitboard) + evaluate_position();
    if (!Side_::better(Side_::improve(far, f), e)) return e;
  }
  return NO_SCORE;
}

// The null move with its verification search from remaining depth 6.
// Position, key and node count are as on entry when it returns.
template <Side S>
inline i32 null_move(i32 alpha, i32 beta, u8 depth_limit, u8 ply, u32 last_kind, bool pv_node, bool in_check,
                     bool no_null, u64 entry_key) {
  using Side_ = SearchSide<S>;
  constexpr Side them = SideTraits<S>::them;
  SearchControl& control = search_control;
  Bitboard& b = bitboard;
  const int remaining = depth_limit - ply;
  if (control.null_move_on != 1 || no_null || depth_limit <= 3 || remaining < 2 || pv_node ||
      last_kind == MOVE_CAPTURE || in_check)
    return NO_SCORE;

  const i32 own = Side_::own(alpha, beta), far = Side_::far(alpha, beta);
  const u8 yes = b.taking_passage_yes, x = b.taking_passage_x, y = b.taking_passage_y;
  null_move_hash_key(b);
  b.taking_passage_yes = b.taking_passage_x = b.taking_passage_y = 0;
  b.colour_move ^= 1;
  // The child's key goes into its slot as after a real move, so the
  // repetition test below never compares with a sibling's stale key.
  key_history.ply_keys[ply + 1] = b.hash_key;
  const u64 saved_nodes = control.nodes;
  const i32 s = search<them>(Side_::zero_alpha(own), Side_::zero_beta(own), static_cast<u8>(depth_limit - 3),
                             static_cast<u8>(ply + 1), last_kind, false, in_check, true);
  b.taking_passage_yes = yes;
  b.taking_passage_x = x;
  b.taking_passage_y = y;
  control.nodes = saved_nodes;
  b.hash_key = entry_key;
  b.colour_move ^= 1;

  if (Side_::better(far, s)) return NO_SCORE;
  if (remaining < 6) return far;
  const i32 v = search<S>(SearchSide<them>::zero_alpha(far), SearchSide<them>::zero_beta(far),
                          static_cast<u8>(depth_limit - 5), ply, last_kind, false, in_check, true);
  return Side_::better(far, v) ? NO_SCORE : far;
}

}  // namespace search_detail

template <Side S>
i32 search(i32 alpha, i32 beta, u8 depth_limit, u8 ply, u32 last_kind, bool pv_node, bool in_check,
           bool no_null) {
  using namespace search_detail;
  using Side_ = SearchSide<S>;
  constexpr Side them = SideTraits<S>::them;
  SearchControl& control = search_control;
  Bitboard& b = bitboard;
  i32 best = Side_::worst;
  bool legal_found = false, raised = false;
  u8 raised_index = 0, best_index = 0;
  const u64 entry_key = b.hash_key;

  if (control.stop) return 0;
  count_deadline_node(control);
  // The last table ply is a horizon whatever the depth limit.
  if (ply >= depth_limit || ply >= MAX_PLY) {
    poll_search_input(control);
    return quiesce<S>(alpha, beta, ply, pv_node);
  }
  if (is_repetition(ply)) {
    if (pv_node) record_path(0, ply);
    return 0;
  }
  const int remaining = depth_limit - ply;
  if (!pv_node) {
    const i32 h = hash_table.look_hash_score<S>(b.hash_key, ply, depth_limit, alpha, beta);
    if (h != NO_SCORE) return h;
    if (remaining < 4 && !in_check) {
      const i32 r = razor_or_futility<S>(alpha, beta, ply, remaining);
      if (r != NO_SCORE) return r;
    }
  }
  const i32 n = null_move<S>(alpha, beta, depth_limit, ply, last_kind, pv_node, in_check, no_null, entry_key);
  if (n != NO_SCORE) return n;

  MoveList& list = move_lists[ply];
  generate_captures<S>(list, b);
  generate_quiet<S>(list, b);
  sort_captures(list);
  killers_to_front(list, ply, list.capture_count > 0 && list.sort_value[0] >= 0 ? 1 : 0);
  hash_table.look_hash_move(list, b.hash_key);

  i32& own = Side_::own(alpha, beta);
  const i32 far = Side_::far(alpha, beta);
  const u8 child_ply = static_cast<u8>(ply + 1);
  PvLine local;
  local.length = 0;
  local.score_move = 0;
  for (unsigned i = 0; i < list.move_count; ++i) {
    const u8 index = static_cast<u8>(i);
    const Move m = list.move[i];
    make_move<S>(list, index, ply);
    if (!legal_after_make<S>(b, m, in_check)) {
      unmake_move<S>(list, index, ply);
      continue;
    }
    legal_found = true;
    ++control.nodes;
    if (pv_node) pv_store.path[ply] = m;
    update_hash_key<S>(b, m, b.undo[ply]);
    key_history.ply_keys[child_ply] = b.hash_key;
    const Extension ext = check_extension<S>(depth_limit);
    const u32 kind = move_kind(m);

    i32 s;
    if (pv_node && i == 0) {
      s = search<them>(alpha, beta, ext.depth_limit, child_ply, kind, true, ext.gives_check, no_null);
    } else {
      const i32 za = Side_::zero_alpha(own), zb = Side_::zero_beta(own);
      bool settled = false;
      const bool reduce = kind != MOVE_CAPTURE && kind < 10 && i > 0 && !is_killer(m, ply) &&
                          !ext.gives_check && !in_check && ext.depth_limit - ply >= 3;
      if (reduce) {
        s = search<them>(za, zb, static_cast<u8>(ext.depth_limit - 1), child_ply, kind, false, false, no_null);
        settled = !Side_::better(s, own);
      }
      if (!settled) {
        s = search<them>(za, zb, ext.depth_limit, child_ply, kind, false, ext.gives_check, no_null);
        if (pv_node && alpha < s && s < beta)
          s = search<them>(alpha, beta, ext.depth_limit, child_ply, kind, true, ext.gives_check, no_null);
      }
    }
    unmake_move<S>(list, index, ply);
    b.hash_key = entry_key;

    if (Side_::better(s, best)) {
      if (Side_::better(s, own)) {
        if (!Side_::better(far, s)) {
          if (kind != MOVE_CAPTURE && !control.stop) save_killer(list, index, ply);
          store(index, entry_key, list, s, HASH_TYPE_CUTOFF, ply, depth_limit);
          return s;
        }
        own = s;
        raised = true;
        raised_index = index;
        if (pv_node) save_pv(local);
      }
      best = s;
      best_index = index;
    }
  }

  if (!legal_found) {
    const i32 score = king_attacked<S>(b) ? Side_::mated(ply) : 0;
    if (pv_node) record_path(score, ply);
    return score;
  }
  if (raised) {
    if (pv_node) restore_pv(local);
    store(raised_index, b.hash_key, list, own, HASH_TYPE_EXACT, ply, depth_limit);
    return best;
  }
  store(best_index, b.hash_key, list, best, HASH_TYPE_NO_RAISE, ply, depth_limit);
  return best;
}

inline i32 search_white(i32 alpha, i32 beta, u8 depth_limit, u8 ply, u32 last_kind, bool pv_node, bool in_check,
                        bool no_null) {
  return search<WHITE>(alpha, beta, depth_limit, ply, last_kind, pv_node, in_check, no_null);
}
inline i32 search_black(i32 alpha, i32 beta, u8 depth_limit, u8 ply, u32 last_kind, bool pv_node, bool in_check,
                        bool no_null) {
  return search<BLACK>(alpha, beta, depth_limit, ply, last_kind, pv_node, in_check, no_null);
}
