// Score orientation of the two searches: White maximises, Black minimises,
// and every score stays from White's point of view. The window bound a side
// improves is its own bound (alpha for White, beta for Black); the other one
// is the far bound where it cuts off.
#pragma once

#include "board/types.h"

template <Side S>
struct SearchSide;

template <>
struct SearchSide<WHITE> {
  static constexpr i32 worst = -INFINITE_SCORE;
  static bool better(i32 a, i32 b) { return a > b; }
  static i32 improve(i32 score, i32 margin) { return score + margin; }
  static i32& own(i32& alpha, i32&) { return alpha; }
  static i32& far(i32&, i32& beta) { return beta; }
  // The zero window a White node searches a move with: (bound, bound + 1).
  static i32 zero_alpha(i32 bound) { return bound; }
  static i32 zero_beta(i32 bound) { return bound + 1; }
  // Checkmated at ply / the opponent's king captured at ply.
  static i32 mated(u8 ply) { return -MATE_SCORE + 1000 * ply; }
  static i32 king_captured(u8 ply) { return MATE_SCORE - 1000 * ply; }
};

template <>
struct SearchSide<BLACK> {
  static constexpr i32 worst = INFINITE_SCORE;
  static bool better(i32 a, i32 b) { return a < b; }
  static i32 improve(i32 score, i32 margin) { return score - margin; }
  static i32& own(i32&, i32& beta) { return beta; }
  static i32& far(i32& alpha, i32&) { return alpha; }
  static i32 zero_alpha(i32 bound) { return bound - 1; }
  static i32 zero_beta(i32 bound) { return bound; }
  static i32 mated(u8 ply) { return MATE_SCORE - 1000 * ply; }
  static i32 king_captured(u8 ply) { return -(MATE_SCORE - 1000 * ply); }
};

template <Side S>
inline i32 worsen(i32 score, i32 margin) {
  return SearchSide<S>::improve(score, -margin);
}

// Material balance as a signed difference of the two unsigned sums.
inline i32 material_balance(const Bitboard& b) {
  return static_cast<i32>(b.value_white_material) - static_cast<i32>(b.value_black_material);
}
