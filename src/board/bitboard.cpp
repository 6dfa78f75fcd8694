// The live position record and its whole-record operations.
#include <cstring>

#include "board/types.h"

Bitboard bitboard;

// Leaves an empty board with colour_move 0, Black to move, which a FEN without a side letter
// keeps. The zero key is also what full_key gives for such a record. read_fen needs this call
// first because it only ORs pieces into the sets. The undo entries are left alone: make_move
// writes the entry of its ply before unmake_move reads it.
void clear_bitboard(Bitboard& b) {
  b.all_piece = b.all_white_piece = b.all_black_piece = 0;
  std::memset(b.white_piece, 0, sizeof b.white_piece);
  std::memset(b.black_piece, 0, sizeof b.black_piece);
  std::memset(b.white_name_from_coord, 0, sizeof b.white_name_from_coord);
  std::memset(b.black_name_from_coord, 0, sizeof b.black_name_from_coord);
  b.colour_move = 0;
  b.taking_passage_yes = b.taking_passage_x = b.taking_passage_y = 0;
  b.castling_Q = b.castling_K = b.castling_q = b.castling_k = 0;
  b.hash_key = 0;
  b.value_white_material = b.value_black_material = 0;
  b.saved_enemy_piece = 0;
}

// Neither the undo entries nor saved_enemy_piece are copied, so a move made on s cannot be unmade
// on d from the copy alone.
void copy_bitboard(Bitboard& d, const Bitboard& s) {
  d.all_piece = s.all_piece;
  d.all_white_piece = s.all_white_piece;
  d.all_black_piece = s.all_black_piece;
  std::memcpy(d.white_piece, s.white_piece, sizeof d.white_piece);
  std::memcpy(d.black_piece, s.black_piece, sizeof d.black_piece);
  std::memcpy(d.white_name_from_coord, s.white_name_from_coord, sizeof d.white_name_from_coord);
  std::memcpy(d.black_name_from_coord, s.black_name_from_coord, sizeof d.black_name_from_coord);
  d.colour_move = s.colour_move;
  d.taking_passage_yes = s.taking_passage_yes;
  d.taking_passage_x = s.taking_passage_x;
  d.taking_passage_y = s.taking_passage_y;
  d.castling_Q = s.castling_Q;
  d.castling_K = s.castling_K;
  d.castling_q = s.castling_q;
  d.castling_k = s.castling_k;
  d.hash_key = s.hash_key;
  d.value_white_material = s.value_white_material;
  d.value_black_material = s.value_black_material;
}

// Compares just the fields copy_bitboard copies. The en passant file and rank count even when the
// flag is clear, so records of the same chess position can differ here by old bytes that make_move
// left in place.
bool same_position(const Bitboard& a, const Bitboard& b) {
  return a.all_piece == b.all_piece && a.all_white_piece == b.all_white_piece &&
         a.all_black_piece == b.all_black_piece &&
         !std::memcmp(a.white_piece, b.white_piece, sizeof a.white_piece) &&
         !std::memcmp(a.black_piece, b.black_piece, sizeof a.black_piece) &&
         !std::memcmp(a.white_name_from_coord, b.white_name_from_coord, 64) &&
         !std::memcmp(a.black_name_from_coord, b.black_name_from_coord, 64) &&
         a.colour_move == b.colour_move && a.taking_passage_yes == b.taking_passage_yes &&
         a.taking_passage_x == b.taking_passage_x && a.taking_passage_y == b.taking_passage_y &&
         a.castling_Q == b.castling_Q && a.castling_K == b.castling_K &&
         a.castling_q == b.castling_q && a.castling_k == b.castling_k &&
         a.hash_key == b.hash_key && a.value_white_material == b.value_white_material &&
         a.value_black_material == b.value_black_material;
}
