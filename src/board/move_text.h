// Coordinate notation of squares and moves.
#pragma once

#include <string>

#include "board/types.h"

inline std::string square_text(u32 s) {
  return {static_cast<char>('a' + s % 8), static_cast<char>('1' + s / 8)};
}

// Letter written after a promotion, by the promoted piece's code.
inline char piece_letter(u32 code) { return code <= 6 ? "xpnbrqk"[code] : ' '; }

// Promotion index: the promoted piece's code for the promotion kinds.
inline u32 promotion_index(Move m) {
  const u32 kind = move_kind(m);
  return kind > 15 ? kind - 20 : kind - 10;
}

// "e2e4", "e7e8q": the move as a GUI writes it.
inline std::string move_text(Move m) {
  std::string t = square_text(move_from(m)) + square_text(move_to(m));
  if (move_kind(m) > 5) t += piece_letter(promotion_index(m));
  return t;
}
