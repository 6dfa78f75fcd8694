// Self-check messages; they only write and never change the search.
#include "search/self_check.h"

#include <string>

namespace {

void line(SearchContext& ctx, const std::string& text) { ctx.host.diagnostic(text + "\n"); }

constexpr const char* KEY_LOST = "\nERROR HESH Test_Deepening(in Iterative_Deepening) \n";

}  // namespace

void compare_bitboard(SearchContext& ctx, const Position& saved) {
  for (const std::string& text : position_mismatches(saved, ctx.pos)) line(ctx, text);
}

void check_root_line(SearchContext& ctx, Side root_side, i32 score, const PvLine& line) {
  if (score != line.score_move)
    ctx.host.diagnostic(root_side == WHITE ? "ERROR white value \n" : "ERROR black value \n");
}

void check_iteration(SearchContext& ctx, i32 material_difference) {
  if (ctx.pos.material_balance() != material_difference)
    line(ctx, "ERROR test_eval != bitboard->eval(in Iterative_Deepening)");
  if (ctx.pos.key() != ctx.root.root_key) ctx.host.diagnostic(KEY_LOST);
}

void Test_Deepening(SearchContext& ctx) {
  if (ctx.pos.key() != ctx.root.root_key) ctx.host.diagnostic(KEY_LOST);
  // A search stopped before its first root move was scored has no best move to compare.
  if (!ctx.root.scored) return;
  const Move first = ctx.pv.best().moves[0];
  if (ctx.root.best_from != move_from(first)) line(ctx, "ERROR from(in Iterative_Deepening)");
  if (ctx.root.best_to != move_to(first)) line(ctx, "ERROR to(in Iterative_Deepening)");
}
