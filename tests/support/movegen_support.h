// Helpers of the move generation's tests and the layers above: the lists of
// a position, the legal moves, moves found by their text, and the
// attacker-by-attacker oracle of the check test.
#pragma once

#include <string>

#include "board_support.h"
#include "movegen/attacks.h"
#include "movegen/generate.h"

namespace test_support {

// Code of the first attacker of side S's king, 0 if none (or if S has no
// king): the attacker-by-attacker oracle for the engine's attack-set tests.
template <Side S> inline u8 king_attacked(const Position& pos) {
  constexpr Side them = SideTraits<S>::them;
  const u64 king = pos.pieces<S>(KING);
  if (!king) return 0;
  const int k = lowest_square(king);
  if (u8 c = movegen_detail::piece_attacker<them>(pos, k)) return c;
  if (KingPawnTest<S>::applies(k)) {
    const u8* names = pos.piece_codes<them>();
    // The pawn diagonals towards the opponent: west (+7 / -9) then east (+9 / -7).
    if constexpr (S == WHITE) {
      if (file_of(k) != 0 && names[k + 7] == PAWN) return PAWN;
      if (file_of(k) != 7 && names[k + 9] == PAWN) return PAWN;
    } else {
      if (file_of(k) != 7 && names[k - 7] == PAWN) return PAWN;
      if (file_of(k) != 0 && names[k - 9] == PAWN) return PAWN;
    }
  }
  return 0;
}

// Captures, then the quiet moves appended, for the side to move.
inline MoveList full_list(const Position& pos) {
  MoveList list{};
  with_side(pos.side_to_move(), [&](auto side) { generate_all<side>(list, pos); });
  return list;
}

inline MoveList capture_list(const Position& pos) {
  MoveList list{};
  with_side(pos.side_to_move(), [&](auto side) { generate_captures<side>(list, pos); });
  return list;
}

// The legal moves of the side to move as text, in list order, each followed by a blank.
inline std::string legal_moves(Position& pos) {
  const MoveList list = full_list(pos);
  std::string moves;
  with_side(pos.side_to_move(), [&](auto side) {
    for (unsigned i = 0; i < list.move_count; ++i) {
      make_move<side>(pos, list.move[i], 1);
      if (!king_attacked<side>(pos)) moves += move_text(list.move[i]) + " ";
      unmake_move<side>(pos, list.move[i], 1);
    }
  });
  return moves;
}

// The move of the side to move written as in "e7e8q"; 0 when there is none.
inline Move find_move(const Position& pos, const std::string& text) {
  const MoveList list = full_list(pos);
  for (int i = 0; i < list.move_count; ++i)
    if (move_text(list.move[i]) == text) return list.move[i];
  return 0;
}

// Index of the move written as text ("e7e8q" for a promotion), -1 if absent.
inline int index_of(const MoveList& list, const std::string& text) {
  for (int i = 0; i < list.move_count; ++i)
    if (move_text(list.move[i]) == text) return i;
  return -1;
}

}  // namespace test_support
