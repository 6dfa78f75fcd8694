// FEN reading by fixed character positions.
#include "board/fen.h"

#include "board/masks.h"
#include "board/side.h"

int file_from_char(char c) { return (c >= 'a' && c <= 'h') ? c - 'a' : -1; }
int rank_from_char(char c) { return (c >= '1' && c <= '8') ? c - '1' : -1; }

namespace {

int piece_code(char c) {
  switch (c) {
    case 'P':
    case 'p': return PAWN;
    case 'N':
    case 'n': return KNIGHT;
    case 'B':
    case 'b': return BISHOP;
    case 'R':
    case 'r': return ROOK;
    case 'Q':
    case 'q': return QUEEN;
    case 'K':
    case 'k': return KING;
    default: return 0;
  }
}

// A right survives only with the side's one king on its home square and the
// rook on that wing's corner; otherwise castling would move a phantom rook,
// or start from another king.
template <Side S> void drop_impossible_castling(Bitboard& b) {
  using Us = SideTraits<S>;
  const bool king_home = Us::pieces(b)[KING] == square_bit[Us::king_home];
  if (!(king_home && Us::names(b)[Us::rook_long] == ROOK)) Us::castle_long(b) = 0;
  if (!(king_home && Us::names(b)[Us::rook_short] == ROOK)) Us::castle_short(b) = 0;
}

// En passant is kept only when the passed-over square is on the right rank
// for the side to move, is empty, and the pawn that passed over it stands
// beyond it.
void drop_impossible_en_passant(Bitboard& b) {
  if (!b.taking_passage_yes) return;
  const int x = b.taking_passage_x, y = b.taking_passage_y;
  bool possible = false;
  if (x < 8 && y < 8 && !(b.all_piece & square_bit[square_at(x, y)])) {
    using White = SideTraits<WHITE>;
    using Black = SideTraits<BLACK>;
    // The passed-over square is on the mover's en passant target rank, the
    // pawn one rank beyond it, on the opponent's en passant rank.
    if (b.colour_move == 1 && y == Black::en_passant_target_rank)
      possible = Black::names(b)[square_at(x, White::en_passant_rank)] == PAWN;
    if (b.colour_move == 0 && y == White::en_passant_target_rank)
      possible = White::names(b)[square_at(x, Black::en_passant_rank)] == PAWN;
  }
  if (!possible) b.taking_passage_yes = b.taking_passage_x = b.taking_passage_y = 0;
}

}  // namespace

void read_fen(Bitboard& b, const std::string& text) {
  clear_bitboard(b);
  const std::size_t n = text.size();
  std::size_t i = FEN_OFFSET;
  auto at = [&](std::size_t k) -> char { return k < n ? text[k] : '\0'; };

  int row = 0, col = 0;
  for (; i < n && text[i] != ' '; ++i) {
    const char c = text[i];
    if (const int code = piece_code(c)) {
      if (row < 8 && col < 8) {  // surplus squares and rows are ignored
        const int s = square_at(col, 7 - row);
        if (c >= 'A' && c <= 'Z') {
          b.all_white_piece |= square_bit[s];
          b.white_piece[code] |= square_bit[s];
          b.white_name_from_coord[s] = static_cast<u8>(code);
        } else {
          b.all_black_piece |= square_bit[s];
          b.black_piece[code] |= square_bit[s];
          b.black_name_from_coord[s] = static_cast<u8>(code);
        }
      }
      ++col;
    } else if (c >= '1' && c <= '8') {
      col += c - '0';
    } else if (c == '/') {
      ++row;
      col = 0;
    } else {
      ++col;
    }
    if (col > 64) col = 64;  // keeps the counter bounded on absurd rows
  }
  b.all_piece = b.all_white_piece | b.all_black_piece;

  while (at(i) == ' ') ++i;
  if (at(i) == 'w') b.colour_move = 1;
  if (at(i) == 'b') b.colour_move = 0;

  b.castling_Q = b.castling_K = b.castling_q = b.castling_k = 0;
  i += 2;
  for (; i < n && text[i] != ' '; ++i) {
    switch (text[i]) {
      case 'K': b.castling_K = 1; break;
      case 'Q': b.castling_Q = 1; break;
      case 'k': b.castling_k = 1; break;
      case 'q': b.castling_q = 1; break;
      default: break;
    }
  }

  while (at(i) == ' ') ++i;
  b.taking_passage_yes = b.taking_passage_x = b.taking_passage_y = 0;
  if (i < n && text[i] != '-') {
    b.taking_passage_yes = 1;
    b.taking_passage_x = static_cast<u8>(file_from_char(text[i]));
    b.taking_passage_y = static_cast<u8>(rank_from_char(at(i + 1)));
  }

  drop_impossible_castling<WHITE>(b);
  drop_impossible_castling<BLACK>(b);
  drop_impossible_en_passant(b);
}
