// Core vocabulary: squares, piece codes, the packed move word, the per-ply
// move list and the position record with its undo stack.
#pragma once

#include <cstdint>

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using i8 = std::int8_t;
using i16 = std::int16_t;
using i32 = std::int32_t;
using i64 = std::int64_t;

enum Side : u8 { BLACK = 0, WHITE = 1 };

enum Piece : u8 { NO_PIECE = 0, PAWN = 1, KNIGHT = 2, BISHOP = 3, ROOK = 4, QUEEN = 5, KING = 6 };

enum MoveKind : u32 {
  MOVE_SIMPLE = 1,
  MOVE_CAPTURE = 2,
  MOVE_LONG_CASTLING = 3,
  MOVE_SHORT_CASTLING = 4,
  MOVE_TAKING_PASSAGE = 5,
  MOVE_PROMOTION_KNIGHT = 12,
  MOVE_PROMOTION_BISHOP = 13,
  MOVE_PROMOTION_ROOK = 14,
  MOVE_PROMOTION_QUEEN = 15,
  MOVE_CAPTURE_PROMOTION_KNIGHT = 22,
  MOVE_CAPTURE_PROMOTION_BISHOP = 23,
  MOVE_CAPTURE_PROMOTION_ROOK = 24,
  MOVE_CAPTURE_PROMOTION_QUEEN = 25,
};

// Move word: captured 0-5, kind 6-11, from 12-17, to 18-23, piece 24-26.
using Move = u32;

constexpr Move make_move_word(u32 captured, u32 kind, u32 from, u32 to, u32 piece) {
  return captured | (kind << 6) | (from << 12) | (to << 18) | (piece << 24);
}
constexpr u32 move_captured(Move m) { return m & 63; }
constexpr u32 move_kind(Move m) { return (m >> 6) & 63; }
constexpr u32 move_from(Move m) { return (m >> 12) & 63; }
constexpr u32 move_to(Move m) { return (m >> 18) & 63; }
constexpr u32 move_piece(Move m) { return (m >> 24) & 7; }

constexpr int MAX_PLY = 100;          // per-ply tables hold plies 0..MAX_PLY
constexpr int PLY_TABLE = MAX_PLY + 1;
constexpr int UNDO_ENTRIES = 104;
constexpr int MOVE_LIST_SIZE = 256;
constexpr int MOVE_LIST_CAPACITY = 255;  // the u8 counts must never wrap

struct MoveList {
  Move move[MOVE_LIST_SIZE];
  i32 sort_value[MOVE_LIST_SIZE];
  u8 capture_count;
  u8 move_count;
};

struct UndoEntry {
  u8 taking_passage_yes;
  u8 taking_passage_x;
  u8 taking_passage_y;
  u8 castling_Q;
  u8 castling_K;
  u8 castling_q;
  u8 castling_k;
};

struct Bitboard {
  u64 all_piece;
  u64 all_white_piece;
  u64 all_black_piece;
  u64 white_piece[7];
  u64 black_piece[7];
  u8 white_name_from_coord[64];
  u8 black_name_from_coord[64];
  u8 colour_move;
  u8 taking_passage_yes;
  u8 taking_passage_x;
  u8 taking_passage_y;
  u8 castling_Q;
  u8 castling_K;
  u8 castling_q;
  u8 castling_k;
  u64 hash_key;
  u16 value_white_material;
  u16 value_black_material;
  u64 saved_enemy_piece;
  UndoEntry undo[UNDO_ENTRIES];
};

// The one live position.
extern Bitboard bitboard;

void clear_bitboard(Bitboard& b);
void copy_bitboard(Bitboard& destination, const Bitboard& source);
// Fields 1 to 18 equal (everything but the scratch word and the undo stack).
bool same_position(const Bitboard& a, const Bitboard& b);

// Score constants, from White's point of view.
constexpr i32 INFINITE_SCORE = 9999999;
constexpr i32 MATE_SCORE = 1000000;
constexpr i32 NO_SCORE = -1000000000;
