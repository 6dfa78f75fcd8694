// The check rule of the standard mode's FEN reader, by the search's own
// attack test.
#include "movegen/position_check.h"

#include <string>

#include "board/move_text.h"
#include "movegen/attacks.h"

namespace {

// Side S, not to move, in check: its king on the square named.
template <Side S> FenVerdict check_fault(const Position& pos) {
  if (!king_in_check<S>(pos)) return {};
  using Us = SideTraits<S>;
  const u32 king = static_cast<u32>(lowest_square(pos.pieces<S>(KING)));
  return {FenFault::NOT_TO_MOVE_IN_CHECK, std::string("the ") + Us::colour_text + " king on " + square_text(king) +
                                              " is in check with " + SideTraits<Us::them>::side_text + " to move"};
}

}  // namespace

FenVerdict not_to_move_check_fault(const Position& pos) {
  return with_side(opposite(pos.side_to_move()), [&](auto side) { return check_fault<side>(pos); });
}

FenVerdict read_playable_fen(Position& pos, std::string_view fen) {
  Position candidate = pos;
  FenVerdict verdict = read_fen_strict(candidate, fen);
  if (verdict.accepted()) verdict = not_to_move_check_fault(candidate);
  if (verdict.accepted()) pos = candidate;
  return verdict;
}
