// Bishop attacks by multiply-and-shift lookup: the pieces on a square's
// blocking squares (its rays without their last squares), times the
// square's multiplier, leave in the product's top bits an index that only
// sets with the same attack set share; a table per square answers it.
#pragma once

#include <array>

#include "board/masks.h"
#include "board/types.h"

struct SliderMagic {
  u64 mask;            // the rays' squares that can block, edges excluded
  u64 multiplier;      // printed by tools/find_magics.cpp
  const u64* attacks;  // this square's part of the attack table
  u32 shift;           // 64 less the mask's square count
};

extern const std::array<SliderMagic, 64> bishop_magics;

inline u64 magic_attacks(const SliderMagic& m, u64 occupied) {
  const u64 product = (occupied & m.mask) * m.multiplier;
  // The shift is at least 55, so only the product's high half matters: a
  // 32-bit target then shifts one word.
  if constexpr (NATIVE_64_BIT) return m.attacks[product >> m.shift];
  return m.attacks[static_cast<u32>(product >> 32) >> (m.shift - 32)];
}
