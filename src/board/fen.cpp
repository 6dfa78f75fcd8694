// FEN reading by fixed character positions, and the "position" command.
#include "board/fen.h"

#include <cstdio>

#include "board/make_move.h"
#include "board/masks.h"
#include "hash/zobrist.h"
#include "movegen/generate.h"

int file_from_char(char c) { return (c >= 'a' && c <= 'h') ? c - 'a' : -1; }
int rank_from_char(char c) { return (c >= '1' && c <= '8') ? c - '1' : -1; }

namespace {

int piece_code(char c) {
  switch (c) {
    case 'P': case 'p': return PAWN;
    case 'N': case 'n': return KNIGHT;
    case 'B': case 'b': return BISHOP;
    case 'R': case 'r': return ROOK;
    case 'Q': case 'q': return QUEEN;
    case 'K': case 'k': return KING;
    default: return 0;
  }
}

// A right survives only with the king on its home square and the rook on
// that wing's corner; otherwise castling would move a phantom rook.
void drop_impossible_castling(Bitboard& b) {
  const bool wk = b.white_name_from_coord[4] == KING, bk = b.black_name_from_coord[60] == KING;
  if (!(wk && b.white_name_from_coord[0] == ROOK)) b.castling_Q = 0;
  if (!(wk && b.white_name_from_coord[7] == ROOK)) b.castling_K = 0;
  if (!(bk && b.black_name_from_coord[56] == ROOK)) b.castling_q = 0;
  if (!(bk && b.black_name_from_coord[63] == ROOK)) b.castling_k = 0;
}

// En passant is kept only when the passed-over square is on the right rank
// for the side to move and the pawn that passed over it stands beyond it.
void drop_impossible_en_passant(Bitboard& b) {
  if (!b.taking_passage_yes) return;
  const int x = b.taking_passage_x, y = b.taking_passage_y;
  bool possible = false;
  if (x < 8) {
    if (b.colour_move == 1 && y == 5) possible = b.black_name_from_coord[8 * 4 + x] == PAWN;
    if (b.colour_move == 0 && y == 2) possible = b.white_name_from_coord[8 * 3 + x] == PAWN;
  }
  if (!possible) b.taking_passage_yes = b.taking_passage_x = b.taking_passage_y = 0;
}

}  // namespace

void read_fen(Bitboard& b, const std::string& text) {
  clear_bitboard(b);
  const std::size_t n = text.size();
  std::size_t i = 13;
  auto at = [&](std::size_t k) -> char { return k < n ? text[k] : '\0'; };

  int row = 0, col = 0;
  for (; i < n && text[i] != ' '; ++i) {
    const char c = text[i];
    if (const int code = piece_code(c)) {
      if (row < 8 && col < 8) {  // surplus squares and rows are ignored
        const int s = 56 - 8 * row + col;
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

  drop_impossible_castling(b);
  drop_impossible_en_passant(b);
}
