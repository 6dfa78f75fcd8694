// The standard mode's rule on a position that needs the attack test: the
// side not to move may not be in check, since the side to move would take
// its king. With the board layer's rules (board/fen_strict.h) it makes the
// standard mode's FEN reader.
#pragma once

#include <string_view>

#include "board/fen_strict.h"
#include "board/position.h"

// Refuses (NOT_TO_MOVE_IN_CHECK) a position whose side not to move is in
// check: "the white king on e1 is in check with Black to move".
FenVerdict not_to_move_check_fault(const Position& pos);

// read_fen_strict, then the check rule: the standard mode's "position fen".
// On refusal pos is left as it was.
FenVerdict read_playable_fen(Position& pos, std::string_view fen);
