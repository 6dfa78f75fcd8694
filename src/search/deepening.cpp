// The driver of one "go": iterations of growing depth over one root list,
// their reports and checks, and the choice of the move to play.
#include "search/deepening.h"

#include "search/search.h"
#include "search/self_check.h"

using namespace search_params;

namespace {

template <Side S> i32 root_search(SearchContext& ctx, u8 depth) {
  using Mover = SearchSide<S>;
  constexpr Side them = SideTraits<S>::them;
  Position& pos = ctx.pos;
  SearchControl& control = ctx.control;
  RootStats& root = ctx.root;
  MoveList& list = root.moves;
  i32 best = Mover::worst;
  u8 number = 1;
  bool changed = false, legal_found = false;
  root.completed_moves = 0;

  sort_captures(list);
  table_move_to_front(list, ctx.table, root.root_key);
  Move best_move = list.move[0];  // what the store names when no move scores
  const Position saved = pos;     // the self-check compares the record after the loop with it
  control.null_move_on = 1;
  const bool in_check = king_in_check<S>(pos);
  PvLine local;
  local.length = 0;
  local.score_move = 0;
  const ParentNode<S> parent(ctx, 0);

  for (unsigned i = 0; i < list.move_count; ++i) {
    const Move m = list.move[i];
    i32 s;
    {
      Child<S> child(parent, m, ChildKey::AT_MAKE);
      if (!child.legal(in_check)) {
        list.sort_value[i] = Mover::mated(0);
        continue;
      }
      ++root.root_nodes;
      legal_found = true;
      ctx.host.current_move(m, number, depth);
      ctx.pv.path[0] = m;
      const Extension ext = check_extension<S>(pos, depth);
      const u32 kind = move_kind(m);
      if (i == 0) {
        s = search_child<them, NodeKind::PV>(ctx, Mover::alpha(best, Mover::open_far),
                                             Mover::beta(best, Mover::open_far), ext.depth_limit, 1, kind,
                                             ext.gives_check);
      } else {
        // A zero window at the best score; a move that beats it is searched again with the open window.
        s = search_child<them, NodeKind::NON_PV>(ctx, Mover::zero_alpha(best), Mover::zero_beta(best), ext.depth_limit,
                                                 1, kind, ext.gives_check);
        if (Mover::better(s, best))
          s = search_child<them, NodeKind::PV>(ctx, Mover::alpha(best, Mover::open_far),
                                               Mover::beta(best, Mover::open_far), ext.depth_limit, 1, kind,
                                               ext.gives_check);
      }
    }
    // A move whose search was cut short by a stop has no result.
    if (control.stop) break;
    ++root.completed_moves;
    root.scored = true;
    list.sort_value[i] = s;
    if (Mover::better(s, best)) {
      best = s;
      best_move = m;
      root.best_from = static_cast<u8>(move_from(m));
      root.best_to = static_cast<u8>(move_to(m));
      root.best_move = m;
      changed = true;
      ctx.pv.save_pv(local);
      check_root_line(ctx, S, s, local);
    }
    ctx.host.root_move(S, local, root.root_nodes, root.root_nodes + control.nodes, depth, best);
    ++number;
  }

  compare_bitboard(ctx, saved);
  if (legal_found) {
    if (changed) ctx.pv.restore_pv(local);
    search_detail::store(ctx, root.root_key, best_move, best, HASH_TYPE_NO_RAISE, 0, depth);
    return best;
  }
  const i32 score = king_in_check<S>(pos) ? Mover::mated(0) : 0;
  ctx.pv.record_path(score, 0);
  return score;
}

// Legality is tested where the move stands now: every iteration reorders
// the root list (captures sorted, the table's move put first).
bool root_move_legal(SearchContext& ctx, unsigned i) {
  return with_side(ctx.pos.side_to_move(), [&](auto side) {
    const Move m = ctx.root.moves.move[i];
    make_move<side>(ctx.pos, m, 0);
    const bool legal = !king_in_check<side>(ctx.pos);
    unmake_move<side>(ctx.pos, m, 0);
    return legal;
  });
}

const Move* legal_root_move(SearchContext& ctx, Move m) {
  MoveList& list = ctx.root.moves;
  for (unsigned i = 0; i < list.move_count; ++i)
    if (list.move[i] == m) return root_move_legal(ctx, i) ? &list.move[i] : nullptr;
  return nullptr;
}

const Move* first_legal_root_move(SearchContext& ctx) {
  MoveList& list = ctx.root.moves;
  for (unsigned i = 0; i < list.move_count; ++i)
    if (root_move_legal(ctx, i)) return &list.move[i];
  return nullptr;
}

}  // namespace

void prepare_search(SearchContext& ctx, const SearchLimits& limits) {
  Position& pos = ctx.pos;
  ctx.reset_state();
  SearchControl& control = ctx.control;
  control.time_limit = limits.iteration_limit ? HARD_LIMIT_FACTOR * *limits.iteration_limit : 0;
  control.stop_at_end_of_input = limits.stop_at_end_of_input;
  // The deadline holds from the first node on.
  if (limits.deadline) {
    control.deadline_us = limits.arrived_us + static_cast<i64>(*limits.deadline * 1e6);
    control.deadline_interval = DEADLINE_INTERVAL;
  }
  pos.recount_material();
  compute_hash_key(pos);
  for (int i = 0; i < PLY_TABLE; ++i) ctx.ply_keys[i] = static_cast<u64>(i);
  ctx.root.root_key = pos.key();
  ctx.ply_key(0) = ctx.root.root_key;
  ctx.frame(0).minors = minor_placement(pos);
  ctx.clear_killers();
  with_side(pos.side_to_move(), [&](auto side) { generate_all<side>(ctx.root.moves, pos); });
}

i32 root_search(SearchContext& ctx, u8 depth) {
  return with_side(ctx.pos.side_to_move(), [&](auto side) { return root_search<side>(ctx, depth); });
}

void iterative_deepening(SearchContext& ctx, const SearchLimits& limits) {
  SearchControl& control = ctx.control;
  ctx.host.search_started();
  prepare_search(ctx, limits);
  const i32 material_difference = ctx.pos.material_balance();

  // The line and score of the last completed iteration, put back when an
  // interrupted iteration completed no root move.
  PvLine standing{};
  i32 standing_score = 0;
  bool iterated = false;

  bool mate = false;
  for (unsigned d = 1; limits.depth > 0; ++d) {
    if (mate || d > MAX_ITERATIONS || control.stop) break;
    if (control.deadline_us != NO_DEADLINE && d > 1 && ctx.host.wall_time_us() >= control.deadline_us) break;
    ctx.clear_killers();
    ctx.root.root_nodes = 0;
    control.nodes = 0;
    ctx.root.clock.start = ctx.host.processor_time_us();
    const u8 depth = static_cast<u8>(d);
    i32 score = root_search(ctx, depth);
    ctx.root.clock.now = ctx.host.processor_time_us();
    const double t = ctx.root.clock.elapsed_seconds();
    if (control.stop && ctx.root.completed_moves == 0) {
      ctx.pv.restore_pv(standing);
      score = standing_score;
    }
    check_iteration(ctx, material_difference);
    ctx.host.iteration({depth, score, ctx.pos.side_to_move(), ctx.root.root_nodes + control.nodes, t, ctx.pv.best()});
    mate = is_mate_score(score);
    iterated = true;
    if (!control.stop) {
      ctx.pv.save_pv(standing);
      standing_score = score;
    }
    if (control.stop) break;
    if (limits.iteration_limit && t > *limits.iteration_limit && d >= MIN_TIMED_DEPTH) break;
    if (limits.depth < d + 1) break;
  }

  // The move played is always a legal root move, or the null move.
  const Move* best = first_legal_root_move(ctx);
  if (best && iterated) {
    const PvLine& line = ctx.pv.best();
    if (const Move* pv_move = line.length ? legal_root_move(ctx, line.moves[0]) : nullptr)
      best = pv_move;
    else if (const Move* root_move = legal_root_move(ctx, ctx.root.best_move))
      best = root_move;
  }
  ctx.host.best_move(best);
  Test_Deepening(ctx);
  ctx.host.search_finished();
}
