// A move of the side to move from its coordinate text, as a "position ...
// moves" list writes it.
#pragma once

#include <optional>

#include "board/position.h"
#include "board/types.h"

// text: from, to and the promotion letter (0 when none). The move is found
// among the generated moves by its squares; a letter picks the entry that
// many places further on ('q', none: 0, 'r': 1, 'b': 2, 'n': 3), which must
// hold a move of the same squares. Nothing when no move matches.
std::optional<Move> move_from_text(const Position& pos, const char text[5]);
