// The board's numbers: the material value of each piece code.
#pragma once

#include "board/types.h"

namespace board_params {

// By piece code: none, pawn, knight, bishop, rook, queen, king (a king is
// never material).
inline constexpr i16 material_value[7] = {0, 100, 400, 400, 600, 1200, 0};

}  // namespace board_params

using board_params::material_value;
