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

// A right survives only with the side's one king on its home square and the
// rook on that wing's corner; otherwise castling would move a phantom rook,
// or start from another king.
void drop_impossible_castling(Bitboard& b) {
  const bool wk = b.white_piece[KING] == square_bit[4], bk = b.black_piece[KING] == square_bit[60];
  if (!(wk && b.white_name_from_coord[0] == ROOK)) b.castling_Q = 0;
  if (!(wk && b.white_name_from_coord[7] == ROOK)) b.castling_K = 0;
  if (!(bk && b.black_name_from_coord[56] == ROOK)) b.castling_q = 0;
  if (!(bk && b.black_name_from_coord[63] == ROOK)) b.castling_k = 0;
}

// En passant is kept only when the passed-over square is on the right rank
// for the side to move, is empty, and the pawn that passed over it stands
// beyond it.
void drop_impossible_en_passant(Bitboard& b) {
  if (!b.taking_passage_yes) return;
  const int x = b.taking_passage_x, y = b.taking_passage_y;
  bool possible = false;
  if (x < 8 && y < 8 && !(b.all_piece & square_bit[8 * y + x])) {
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

void move_from_text(const char text[5]) {
  static MoveList list;  // the list the move is made from must outlive the make
  const u32 from = static_cast<u8>(file_from_char(text[0]) + 8 * rank_from_char(text[1]));
  const u32 to = static_cast<u8>(file_from_char(text[2]) + 8 * rank_from_char(text[3]));
  const bool white = bitboard.colour_move == 1;
  if (white) generate_all<WHITE>(list, bitboard);
  else generate_all<BLACK>(list, bitboard);

  int found = -1;
  for (int i = 0; i < list.move_count; ++i)
    if (move_from(list.move[i]) == from && move_to(list.move[i]) == to) {
      found = i;
      break;
    }
  int offset = -1;
  switch (text[4]) {
    case '\0': case 'q': offset = 0; break;
    case 'r': offset = 1; break;
    case 'b': offset = 2; break;
    case 'n': offset = 3; break;
    default: break;
  }
  const int chosen = found + offset;
  // The offset must land on a move of the same squares inside the list.
  if (found < 0 || offset < 0 || chosen >= list.move_count || move_from(list.move[chosen]) != from ||
      move_to(list.move[chosen]) != to) {
    std::fputs("WARNING ! moves error\n", stdout);
    return;
  }
  if (white) make_move<WHITE>(list, static_cast<u8>(chosen), 0);
  else make_move<BLACK>(list, static_cast<u8>(chosen), 0);
}

void position_command(const std::string& line) {
  read_fen(bitboard, line.compare(0, 12, "position fen") == 0 ? line : START_POSITION_TEXT);
  init_game_keys();
  compute_hash_key(bitboard);
  store_game_key(bitboard.hash_key, 0);

  std::size_t p = line.find("moves");
  if (p == std::string::npos) return;
  p += 6;
  const std::size_t length = line.size();
  unsigned n = 0;
  while (p + 3 < length) {
    char text[5] = {line[p], line[p + 1], line[p + 2], line[p + 3], '\0'};
    if (p + 4 < length && line[p + 4] != ' ') {
      text[4] = line[p + 4];
      ++p;
    }
    move_from_text(text);
    compute_hash_key(bitboard);
    append_game_key(bitboard.hash_key, ++n);
    p += 5;
  }
}
