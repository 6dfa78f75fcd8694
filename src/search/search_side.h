// Score orientation of the two searches: White maximises, Black minimises,
// and every score stays from White's point of view. The window bound a side
// improves is its own bound (alpha for White, beta for Black); the other one
// is the far bound where it cuts off.
#pragma once

#include "board/types.h"
#include "search/params.h"

template <Side S> struct SearchSide;

template <> struct SearchSide<WHITE> {
  static constexpr i32 worst = -search_params::INFINITE_SCORE;
  static constexpr i32 open_far = search_params::INFINITE_SCORE;  // far bound of the open window
  static bool better(i32 a, i32 b) { return a > b; }
  static i32 improve(i32 score, i32 margin) { return score + margin; }
  static i32& own(i32& alpha, i32&) { return alpha; }
  static i32& far(i32&, i32& beta) { return beta; }
  // The window with the given own and far bounds.
  static i32 alpha(i32 own_bound, i32) { return own_bound; }
  static i32 beta(i32, i32 far_bound) { return far_bound; }
  // The zero window a White node searches a move with: (bound, bound + 1).
  static i32 zero_alpha(i32 bound) { return bound; }
  static i32 zero_beta(i32 bound) { return bound + 1; }
  // Checkmated at ply / the opponent's king captured at ply.
  static i32 mated(u8 ply) { return -search_params::MATE_SCORE + search_params::MATE_PLY_STEP * ply; }
  static i32 king_captured(u8 ply) { return search_params::MATE_SCORE - search_params::MATE_PLY_STEP * ply; }
};

template <> struct SearchSide<BLACK> {
  static constexpr i32 worst = search_params::INFINITE_SCORE;
  static constexpr i32 open_far = -search_params::INFINITE_SCORE;
  static bool better(i32 a, i32 b) { return a < b; }
  static i32 improve(i32 score, i32 margin) { return score - margin; }
  static i32& own(i32&, i32& beta) { return beta; }
  static i32& far(i32& alpha, i32&) { return alpha; }
  static i32 alpha(i32, i32 far_bound) { return far_bound; }
  static i32 beta(i32 own_bound, i32) { return own_bound; }
  static i32 zero_alpha(i32 bound) { return bound - 1; }
  static i32 zero_beta(i32 bound) { return bound; }
  static i32 mated(u8 ply) { return search_params::MATE_SCORE - search_params::MATE_PLY_STEP * ply; }
  static i32 king_captured(u8 ply) { return -(search_params::MATE_SCORE - search_params::MATE_PLY_STEP * ply); }
};

template <Side S> inline i32 worsen(i32 score, i32 margin) { return SearchSide<S>::improve(score, -margin); }

// Whether a score (either point of view) announces a mate.
constexpr bool is_mate_score(i64 score) {
  return score > search_params::MATE_THRESHOLD || score < -search_params::MATE_THRESHOLD;
}
