// The move generator's numbers: the sort values it gives the moves it
// writes, by which the search orders captures.
#pragma once

#include "board/types.h"

namespace movegen_params {

// A capture is worth VICTIM_WEIGHT times the victim's code less the mover's
// code: the most valuable victim first, and for one victim the least
// valuable attacker.
inline constexpr i32 VICTIM_WEIGHT = 10;
// An en passant capture.
inline constexpr i32 EN_PASSANT_VALUE = 5;

constexpr i32 capture_value(u32 victim, u32 mover) {
  return VICTIM_WEIGHT * static_cast<i32>(victim) - static_cast<i32>(mover);
}
// A promotion and a castling move are worth their kind's number, so the
// queen comes first among promotions and a capturing promotion before a
// quiet one.
constexpr i32 kind_value(u32 kind) { return static_cast<i32>(kind); }

}  // namespace movegen_params
