// The standard mode's move reader: the word's syntax, then the generated
// moves between its squares, each tried on a copy of the position.
#include "movegen/move_parse_strict.h"

#include "board/fen.h"
#include "board/fen_strict.h"
#include "board/make_move.h"
#include "movegen/attacks.h"
#include "movegen/generate.h"

namespace {

// The piece a promotion letter names, either case; NO_PIECE for any other
// character.
Piece promotion_piece(char c) {
  switch (c) {
    case 'q':
    case 'Q': return QUEEN;
    case 'r':
    case 'R': return ROOK;
    case 'b':
    case 'B': return BISHOP;
    case 'n':
    case 'N': return KNIGHT;
    default: return NO_PIECE;
  }
}

bool readable(std::string_view word) {
  if (word.size() != 4 && word.size() != 5) return false;
  for (int i = 0; i < 4; i += 2)
    if (file_from_char(word[i]) < 0 || rank_from_char(word[i + 1]) < 0) return false;
  return word.size() == 4 || promotion_piece(word[4]) != NO_PIECE;
}

u32 square_of(std::string_view word, int at) {
  return static_cast<u32>(square_at(file_from_char(word[at]), rank_from_char(word[at + 1])));
}

// Side S's move m played on a copy: legal when it takes no king and leaves
// S's king out of check.
template <Side S> bool legal(const Position& pos, Move m) {
  if (move_captured(m) == KING) return false;
  Position after = pos;
  make_move<S>(after, m, 0);
  return !king_in_check<S>(after);
}

template <Side S> MoveReading read_for(const Position& pos, std::string_view word) {
  const u32 from = square_of(word, 0), to = square_of(word, 2);
  const Piece wanted = word.size() == 5 ? promotion_piece(word[4]) : NO_PIECE;
  MoveList list;
  generate_all<S>(list, pos);
  bool found = false, promotes = false;
  for (int i = 0; i < list.move_count; ++i) {
    const Move m = list.move[i];
    if (move_from(m) != from || move_to(m) != to || !legal<S>(pos, m)) continue;
    const Piece promoted = is_promotion(move_kind(m)) ? promoted_piece(move_kind(m)) : NO_PIECE;
    if (promoted == wanted) return {MoveFault::NONE, m};
    found = true;
    promotes = promoted != NO_PIECE;
  }
  if (!found) return {MoveFault::ILLEGAL, 0};
  if (!promotes) return {MoveFault::LETTER_WITHOUT_PROMOTION, 0};
  // A promotion generates all four pieces, so only the letter can be missing.
  return {wanted == NO_PIECE ? MoveFault::PROMOTION_WITHOUT_LETTER : MoveFault::ILLEGAL, 0};
}

}  // namespace

MoveReading read_move_strict(const Position& pos, std::string_view word) {
  if (!readable(word)) return {MoveFault::UNREADABLE, 0};
  return with_side(pos.side_to_move(), [&](auto side) { return read_for<side>(pos, word); });
}

std::string move_fault_reason(MoveFault fault, std::string_view word) {
  const std::string text(word);
  switch (fault) {
    case MoveFault::NONE: return "";
    case MoveFault::UNREADABLE: return "unreadable move " + quote_input(word);
    case MoveFault::ILLEGAL: return "illegal move " + text;
    case MoveFault::PROMOTION_WITHOUT_LETTER: return "promotion " + text + " without its letter";
    case MoveFault::LETTER_WITHOUT_PROMOTION: return text + " has a promotion letter but is no promotion";
  }
  return "";
}
