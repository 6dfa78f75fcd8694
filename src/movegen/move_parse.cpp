/*
 * Looks the squares up in a freshly generated move list, so the move returned is the generator's
 * own entry; whether it leaves the king in check is not tested here.
 */
#include "movegen/move_parse.h"

#include "board/fen.h"
#include "movegen/generate.h"

std::optional<Move> move_from_text(const Position& pos, const char text[5]) {
  const u32 from = static_cast<u8>(file_from_char(text[0]) + 8 * rank_from_char(text[1]));
  const u32 to = static_cast<u8>(file_from_char(text[2]) + 8 * rank_from_char(text[3]));
  MoveList list;
  with_side(pos.side_to_move(), [&](auto side) { generate_all<side>(list, pos); });

  int found = -1;
  for (int i = 0; i < list.move_count; ++i)
    if (move_from(list.move[i]) == from && move_to(list.move[i]) == to) {
      found = i;
      break;
    }
  int offset = -1;
  switch (text[4]) {
    case '\0':
    case 'q': offset = 0; break;
    case 'r': offset = 1; break;
    case 'b': offset = 2; break;
    case 'n': offset = 3; break;
    default: break;
  }
  const int chosen = found + offset;
  // found and offset need sign tests of their own: no match (-1) with 'r' (1) makes chosen 0, a
  // valid index.
  if (found < 0 || offset < 0 || chosen >= list.move_count || move_from(list.move[chosen]) != from ||
      move_to(list.move[chosen]) != to)
    return std::nullopt;
  return list.move[chosen];
}
