// The standard mode's FEN reader: every field read by its own rule, and a
// board the engine cannot play refused with the reason, where the default
// reader (fen.h) takes whatever stands at its fixed character positions.
#pragma once

#include <string>
#include <string_view>

#include "board/position.h"

// Why a FEN is refused, by class; the verdict's reason says which field,
// piece or square.
enum class FenFault : u8 {
  NONE,
  MISSING_FIELD,         // fewer than the four fields up to en passant
  EXTRA_FIELD,           // text after the move number
  BOARD,                 // not eight ranks of eight squares of piece letters and digits
  SIDE,                  // side to move not w or b
  CASTLING,              // not - or a subset of KQkq
  EN_PASSANT,            // not - or a square of the rank a double step passes
  CLOCK,                 // halfmove clock or move number not a whole number
  KING_COUNT,            // not exactly one king of a colour
  PAWN_ON_EDGE_RANK,     // a pawn on the first or last rank
  TOO_MANY_PIECES,       // more than 16 pieces of a colour
  NOT_TO_MOVE_IN_CHECK,  // the side not to move in check (found by movegen/position_check.h)
};

struct FenVerdict {
  FenFault fault = FenFault::NONE;
  std::string reason;  // empty when accepted: "no black king", "rank 3 of the board has 9 squares, not 8"
  bool accepted() const { return fault == FenFault::NONE; }
};

// Reads a bare FEN (no "position fen" before it): board, side to move,
// castling and en passant, then the halfmove clock and the move number,
// which may be left out (both, or the move number alone) as some GUIs do.
// Fields are separated by any run of blanks and tabs, which may also lead
// and trail. It refuses an unreadable field, a colour without exactly one
// king, a pawn on the first or last rank and more than 16 pieces of a
// colour; the check test is movegen's (read_playable_fen). Castling rights
// whose king or rook is not at home and an en passant square no capture
// can use are dropped without a word, as the default reader drops them.
// On acceptance the record is set as read_fen sets it for the same FEN
// written with single blanks; on refusal pos is left as it was.
FenVerdict read_fen_strict(Position& pos, std::string_view fen);

// A piece of input as a refusal quotes it: in single quotes, cut at
// QUOTE_LIMIT characters, and every byte but a printable one as '?', so
// the reason stays one short line of text whatever the input.
std::string quote_input(std::string_view text);
