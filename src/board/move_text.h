// Coordinate notation of squares and moves.
#pragma once

#include <string>

#include "board/types.h"

inline std::string square_text(u32 s) {
  return {static_cast<char>('a' + file_of(static_cast<int>(s))), static_cast<char>('1' + rank_of(static_cast<int>(s)))};
}

// Letter of a piece code as a promotion is written ("xpnbrqk"), blank beyond.
inline char piece_letter(u32 code) { return code <= KING ? "xpnbrqk"[code] : ' '; }

// Letter written after the squares of a move: the promoted piece's for a
// promotion; the plain kinds index the letter table by their kind - 10 and so
// fall outside it, which writes a blank. En passant writes nothing.
inline std::string promotion_suffix(Move m) {
  const u32 kind = move_kind(m);
  if (kind == MOVE_TAKING_PASSAGE) return "";
  if (is_promotion(kind)) return std::string(1, piece_letter(promoted_piece(kind)));
  return " ";
}

// "e2e4", "e7e8q": the move as a GUI writes it.
inline std::string move_text(Move m) {
  std::string t = square_text(move_from(m)) + square_text(move_to(m));
  if (is_promotion(move_kind(m))) t += piece_letter(promoted_piece(move_kind(m)));
  return t;
}
