// The driver of one "go": iterations of growing depth over one root list,
// their reports and checks, and the choice of the move to play.
#include "search/deepening.h"

#include <cstdio>

#include "search/search.h"
#include "search/self_check.h"
#include "uci/report.h"

RootStats root_stats;
MoveList root_list;
u64 root_key;

namespace {

// Root moves whose search ended before any stop: only they are results.
unsigned root_completed_moves;
// The best completed root move of the last iteration that completed one.
Move root_best_move;

template <Side S>
i32 count_material() {
  const u64* pieces = SideTraits<S>::pieces(bitboard);
  i32 total = 0;
  for (int code = PAWN; code <= QUEEN; ++code)
    total += material_value[code] * static_cast<i32>(std::popcount(pieces[code]));
  return total;
}

template <Side S>
i32 root_search(u8 depth) {
  using Side_ = SearchSide<S>;
  constexpr Side them = SideTraits<S>::them;
  Bitboard& b = bitboard;
  SearchControl& control = search_control;
  MoveList& list = root_list;
  i32 best = Side_::worst;
  u8 best_index = 0, number = 1;
  bool changed = false, legal_found = false;
  root_completed_moves = 0;

  sort_captures(list);
  hash_table.look_hash_move(list, root_key);
  Bitboard saved;
  copy_bitboard(saved, b);
  control.null_move_on = 1;
  const bool in_check = king_attacked<S>(b) != 0;
  PvLine local;
  local.length = 0;
  local.score_move = 0;

  for (unsigned i = 0; i < list.move_count; ++i) {
    const u8 index = static_cast<u8>(i);
    const Move m = list.move[i];
    make_move<S>(list, index, 0);
    if (!legal_after_make<S>(b, m, in_check)) {
      unmake_move<S>(list, index, 0);
      list.sort_value[i] = Side_::mated(0);
      continue;
    }
    ++root_stats.root_nodes;
    legal_found = true;
    report_current_move(list, index, number, depth);
    set_path_move(0, list, index);
    update_hash_key<S>(b, m, b.undo[0]);
    key_history.ply_keys[1] = b.hash_key;
    const Extension ext = check_extension<S>(depth);
    const u32 kind = move_kind(m);
    const bool first = i == 0;
    i32 s;
    if constexpr (S == WHITE) {
      s = search<them>(best, first ? INFINITE_SCORE : best + 1, ext.depth_limit, 1, kind, first, ext.gives_check,
                       false);
      if (!first && s > best)
        s = search<them>(best, INFINITE_SCORE, ext.depth_limit, 1, kind, true, ext.gives_check, false);
    } else {
      s = search<them>(first ? -INFINITE_SCORE : best - 1, best, ext.depth_limit, 1, kind, first, ext.gives_check,
                       false);
      if (!first && s < best)
        s = search<them>(-INFINITE_SCORE, best, ext.depth_limit, 1, kind, true, ext.gives_check, false);
    }
    unmake_move<S>(list, index, 0);
    b.hash_key = root_key;
    // A move whose search was cut short by a stop has no result.
    if (control.stop) break;
    ++root_completed_moves;
    list.sort_value[i] = s;
    if (Side_::better(s, best)) {
      best = s;
      best_index = index;
      root_stats.best_from = static_cast<u8>(move_from(m));
      root_stats.best_to = static_cast<u8>(move_to(m));
      root_best_move = m;
      changed = true;
      save_pv(local);
      if (s != local.score_move) std::fputs(S == WHITE ? "ERROR white value \n" : "ERROR black value \n", stdout);
    }
    report_root_move(S, local, root_stats.root_nodes, depth, best);
    ++number;
  }

  compare_bitboard(saved, b);
  if (legal_found) {
    if (changed) restore_pv(local);
    search_detail::store(best_index, root_key, list, best, HASH_TYPE_NO_RAISE, 0, depth);
    return best;
  }
  const i32 score = king_attacked<S>(b) ? Side_::mated(0) : 0;
  record_path(score, 0);
  return score;
}

// Legality is tested where the move stands now: every iteration reorders
// the root list (captures sorted, the table's move put first).
template <Side S>
bool root_move_legal(unsigned i) {
  make_move<S>(root_list, static_cast<u8>(i), 0);
  const bool legal = !king_attacked<S>(bitboard);
  unmake_move<S>(root_list, static_cast<u8>(i), 0);
  return legal;
}

bool root_move_legal(unsigned i) {
  return bitboard.colour_move == 1 ? root_move_legal<WHITE>(i) : root_move_legal<BLACK>(i);
}

const Move* legal_root_move(Move m) {
  for (unsigned i = 0; i < root_list.move_count; ++i)
    if (root_list.move[i] == m) return root_move_legal(i) ? &root_list.move[i] : nullptr;
  return nullptr;
}

const Move* first_legal_root_move() {
  for (unsigned i = 0; i < root_list.move_count; ++i)
    if (root_move_legal(i)) return &root_list.move[i];
  return nullptr;
}

}  // namespace

i32 count_material_white() { return count_material<WHITE>(); }
i32 count_material_black() { return count_material<BLACK>(); }
i32 root_search_white(u8 depth) { return root_search<WHITE>(depth); }
i32 root_search_black(u8 depth) { return root_search<BLACK>(depth); }

void iterative_deepening(const GoParams& params, const TimeBudget& budget, i64 arrived_us) {
  Bitboard& b = bitboard;
  SearchControl& control = search_control;
  open_deepening_log();
  control.time_limit = 20 * budget.iteration_limit;
  b.value_white_material = static_cast<u16>(count_material_white());
  b.value_black_material = static_cast<u16>(count_material_black());
  const i32 material_difference = material_balance(b);
  compute_hash_key(b);
  init_ply_keys();
  root_key = b.hash_key;
  key_history.ply_keys[0] = root_key;
  control.poll_count = 0;
  control.stop = 0;
  control.deadline_us = 0;
  control.deadline_count = 0;
  control.deadline_interval = 0;
  control.stop_at_end_of_input = params.depth == 255 && params.infinite;
  root_best_move = 0;
  const bool white = b.colour_move == 1;
  if (white) generate_all<WHITE>(root_list, b);
  else generate_all<BLACK>(root_list, b);

  // The line and score of the last completed iteration, put back when an
  // interrupted iteration completed no root move.
  PvLine standing{};
  i32 standing_score = 0;
  bool iterated = false;
  const i64 deadline_us = budget.deadline >= 0 ? arrived_us + static_cast<i64>(budget.deadline * 1e6) : 0;

  bool mate = false;
  for (unsigned d = 1; budget.search_depth > 0; ++d) {
    if (mate || d > 50 || control.stop) break;
    if (deadline_us && d > 1 && wall_time_us() >= deadline_us) break;
    for (int p = 0; p < PLY_TABLE; ++p) killer1[p] = killer2[p] = 0;
    root_stats.root_nodes = 0;
    control.nodes = 0;
    root_stats.clock.start = processor_time_us();
    const u8 depth = static_cast<u8>(d);
    i32 score = white ? root_search_white(depth) : root_search_black(depth);
    read_clock(root_stats.clock);
    const double t = elapsed_seconds(root_stats.clock);
    if (control.stop && root_completed_moves == 0) {
      restore_pv(standing);
      score = standing_score;
    }
    check_iteration(material_difference, root_key);
    mate = report_iteration(depth, score, root_stats.root_nodes + control.nodes, t);
    iterated = true;
    if (!control.stop) {
      save_pv(standing);
      standing_score = score;
    }
    // The first iteration always completes; the deadline holds from then on.
    if (d == 1 && deadline_us) {
      control.deadline_us = deadline_us;
      control.deadline_interval = 1000;
    }
    if (control.stop) break;
    if (budget.iteration_limit != -1.0 && t > budget.iteration_limit && d >= 4) break;
    if (budget.search_depth < d + 1) break;
  }

  // The move played is always a legal root move, or the null move.
  const Move* best = first_legal_root_move();
  if (best && iterated) {
    const PvLine& line = pv_store.PV_best_point;
    if (const Move* pv_move = line.length ? legal_root_move(line.moves[0]) : nullptr) best = pv_move;
    else if (const Move* root_move = legal_root_move(root_best_move)) best = root_move;
  }
  report_best_move(best);
  Test_Deepening(root_key);
  close_deepening_log();
}
