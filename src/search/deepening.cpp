// The driver of one "go": iterations of growing depth over one root list,
// their reports and checks, and the choice of the move to play.
#include "search/deepening.h"

#include <algorithm>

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
    if (root.excludes(m)) continue;  // taken by an earlier line of the iteration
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
    ctx.host.root_move(S, local, root.root_nodes, root.root_nodes + control.nodes, go_nodes(ctx), depth, best,
                       ctx.limits.multipv > 1 ? static_cast<u8>(root.excluded_count + 1) : 0);
    ++number;
  }

  compare_bitboard(ctx, saved);
  if (legal_found) {
    if (changed) ctx.pv.restore_pv(local);
    // A further line's best is not the position's: only the first line stores.
    if (root.excluded_count == 0)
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

namespace {

// How often the main search reads its deadline and node limit: often enough
// under a node limit to bound its overshoot, never without either.
void set_limit_interval(SearchControl& control) {
  control.deadline_interval = control.node_limit                   ? NODE_LIMIT_INTERVAL
                              : control.deadline_us != NO_DEADLINE ? DEADLINE_INTERVAL
                                                                   : 0;
}

}  // namespace

void arm_time_limits(SearchContext& ctx, i64 from_us, bool at_ponderhit) {
  const SearchLimits& limits = ctx.limits;
  SearchControl& control = ctx.control;
  control.time_limit = limits.iteration_limit ? HARD_LIMIT_FACTOR * *limits.iteration_limit : 0;
  control.stop_at_end_of_input = limits.stop_at_end_of_input;
  const std::optional<double>& deadline =
      at_ponderhit && limits.ponderhit_deadline ? limits.ponderhit_deadline : limits.deadline;
  if (deadline) control.deadline_us = from_us + static_cast<i64>(*deadline * 1e6);
  set_limit_interval(control);
}

namespace {

// The root list of a search of some root moves only: the others are left
// out, the rest keeps its order and its captures in front.
void keep_root_moves(MoveList& list, const std::vector<Move>& wanted) {
  unsigned n = 0, captures = 0;
  for (unsigned i = 0; i < list.move_count; ++i) {
    bool listed = false;
    for (const Move m : wanted) listed = listed || m == list.move[i];
    if (!listed) continue;
    if (i < list.capture_count) ++captures;
    list.move[n] = list.move[i];
    list.sort_value[n++] = list.sort_value[i];
  }
  list.move_count = static_cast<u8>(n);
  list.capture_count = static_cast<u8>(captures);
}

}  // namespace

void prepare_search(SearchContext& ctx, const SearchLimits& limits) {
  Position& pos = ctx.pos;
  ctx.reset_state();
  ctx.limits = limits;
  SearchControl& control = ctx.control;
  control.node_limit = limits.node_limit;
  set_limit_interval(control);
  // The time limits hold from the first node on, or from the ponderhit.
  if (limits.ponder) {
    control.pondering = true;
    control.stop_at_end_of_input = true;
  } else {
    arm_time_limits(ctx, limits.arrived_us);
  }
  pos.recount_material();
  compute_hash_key(pos);
  for (int i = 0; i < PLY_TABLE; ++i) ctx.ply_keys[i] = static_cast<u64>(i);
  ctx.root.root_key = pos.key();
  ctx.ply_key(0) = ctx.root.root_key;
  ctx.frame(0).minors = minor_placement(pos);
  ctx.clear_killers();
  with_side(pos.side_to_move(), [&](auto side) { generate_all<side>(ctx.root.moves, pos); });
  if (limits.root_moves) keep_root_moves(ctx.root.moves, *limits.root_moves);
}

i32 root_search(SearchContext& ctx, u8 depth) {
  return with_side(ctx.pos.side_to_move(), [&](auto side) { return root_search<side>(ctx, depth); });
}

namespace {

// Legal moves of the root list.
unsigned legal_root_moves(SearchContext& ctx) {
  unsigned n = 0;
  for (unsigned i = 0; i < ctx.root.moves.move_count; ++i) n += root_move_legal(ctx, i);
  return n;
}

// The further lines of an iteration with several: each searched without the
// moves of the lines before it. A line whose search a stop cut short is left
// out (its score is no exact one). The lines found are then ordered by score,
// best first for the side to move (the order of the searches where scores
// tie), and the first one's results become the root's. Returns the number of
// lines found, the first one included.
unsigned further_lines(SearchContext& ctx, u8 depth, unsigned lines) {
  RootStats& root = ctx.root;
  const unsigned completed = root.completed_moves;
  copy_line(ctx.ranked_lines[0], ctx.pv.best());
  unsigned found = 1;
  root.excluded_count = 0;
  for (; found < lines; ++found) {
    const PvLine& previous = ctx.ranked_lines[found - 1];
    if (previous.length == 0) break;
    root.excluded[root.excluded_count++] = previous.moves[0];
    root_search(ctx, depth);
    if (ctx.control.stop) break;
    copy_line(ctx.ranked_lines[found], ctx.pv.best());
  }
  root.excluded_count = 0;
  const bool white = ctx.pos.side_to_move() == WHITE;
  std::stable_sort(ctx.ranked_lines, ctx.ranked_lines + found, [white](const PvLine& a, const PvLine& b) {
    return white ? a.score_move > b.score_move : a.score_move < b.score_move;
  });
  const PvLine& best = ctx.ranked_lines[0];
  ctx.pv.restore_pv(best);
  root.best_move = best.moves[0];
  root.best_from = static_cast<u8>(move_from(best.moves[0]));
  root.best_to = static_cast<u8>(move_to(best.moves[0]));
  root.completed_moves = completed;
  return found;
}

}  // namespace

void iterative_deepening(SearchContext& ctx, const SearchLimits& limits) {
  SearchControl& control = ctx.control;
  RootStats& root = ctx.root;
  ctx.host.search_started();
  prepare_search(ctx, limits);
  const i32 material_difference = ctx.pos.material_balance();
  const unsigned lines = limits.multipv > 1 ? std::min<unsigned>(limits.multipv, legal_root_moves(ctx)) : 1;

  // The line and score of the last completed iteration, put back when an
  // interrupted iteration completed no root move.
  PvLine standing{};
  i32 standing_score = 0;
  bool iterated = false;

  bool mate = false;
  for (unsigned d = 1; limits.depth > 0; ++d) {
    if (mate || d > MAX_ITERATIONS || control.stop) break;
    if (control.deadline_us != NO_DEADLINE && d > 1 && ctx.host.wall_time_us() >= control.deadline_us) break;
    if (control.node_limit && go_nodes(ctx) >= control.node_limit) break;
    ctx.clear_killers();
    control.nodes_before = go_nodes(ctx);
    root.root_nodes = 0;
    control.nodes = 0;
    root.clock.start = ctx.host.processor_time_us();
    const u8 depth = static_cast<u8>(d);
    i32 score = root_search(ctx, depth);
    const bool first_completed = !(control.stop && root.completed_moves == 0);
    // With several lines, the iteration's are searched and ranked after the first.
    const bool ranked = lines > 1 && first_completed;
    const unsigned found = ranked ? further_lines(ctx, depth, lines) : 1;
    if (ranked) score = ctx.ranked_lines[0].score_move;
    root.clock.now = ctx.host.processor_time_us();
    const double t = root.clock.elapsed_seconds();
    if (!first_completed) {
      ctx.pv.restore_pv(standing);
      score = standing_score;
    }
    check_iteration(ctx, material_difference);
    const Side side = ctx.pos.side_to_move();
    if (ranked) {
      for (unsigned r = 0; r < found; ++r) {
        const PvLine& line = ctx.ranked_lines[r];
        ctx.host.iteration({depth, line.score_move, side, root.root_nodes + control.nodes, t, line, go_nodes(ctx),
                            static_cast<u8>(r + 1)});
      }
    } else {
      ctx.host.iteration({depth, score, side, root.root_nodes + control.nodes, t, ctx.pv.best(), go_nodes(ctx),
                          static_cast<u8>(lines > 1 ? 1 : 0)});
    }
    mate = is_mate_score(score);
    iterated = true;
    if (!control.stop) {
      ctx.pv.save_pv(standing);
      standing_score = score;
    }
    if (control.stop) break;
    // The soft rule: an iteration that took more than the limit ends the
    // deepening (not while a ponder search waits for its limits).
    if (limits.soft_time_rule && !control.pondering && limits.iteration_limit && t > *limits.iteration_limit &&
        d >= MIN_TIMED_DEPTH)
      break;
    if (limits.depth < d + 1) break;
  }

  // The move played is always a legal root move, or the null move.
  const Move* best = first_legal_root_move(ctx);
  const PvLine& line = ctx.pv.best();
  if (best && iterated) {
    if (const Move* pv_move = line.length ? legal_root_move(ctx, line.moves[0]) : nullptr)
      best = pv_move;
    else if (const Move* root_move = legal_root_move(ctx, root.best_move))
      best = root_move;
  }
  const bool line_follows = best && iterated && line.length >= 2 && line.moves[0] == *best;
  ctx.host.best_move(best, line_follows ? &line.moves[1] : nullptr);
  Test_Deepening(ctx);
  ctx.host.search_finished();
}
