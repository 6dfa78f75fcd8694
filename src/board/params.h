// The board's numbers: the material value of each piece code, and the
// limits of the standard mode's FEN reader.
#pragma once

#include <cstddef>

#include "board/types.h"

namespace board_params {

// By piece code: none, pawn, knight, bishop, rook, queen, king (a king is
// never material).
inline constexpr i16 material_value[7] = {0, 100, 400, 400, 600, 1200, 0};

// The most pieces, pawns and king included, a side starts a game with, and so
// the most it can have.
inline constexpr int MAX_SIDE_PIECES = 16;
// The longest piece of input a refusal quotes whole (a whole start board
// fits); a longer one is cut there and ends in "...".
inline constexpr std::size_t QUOTE_LIMIT = 64;

}  // namespace board_params

using board_params::material_value;
