// Core vocabulary: integer widths, sides, piece codes, squares, the packed
// move word with its kinds, and the per-ply move list.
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

// The checked build (ZELKOR_CHECKED) keeps assertions and the bookkeeping
// they need.
#ifdef ZELKOR_CHECKED
inline constexpr bool CHECKED_BUILD = true;
#else
inline constexpr bool CHECKED_BUILD = false;
#endif

enum Side : u8 { BLACK = 0, WHITE = 1 };

constexpr Side opposite(Side s) { return s == WHITE ? BLACK : WHITE; }

enum Piece : u8 { NO_PIECE = 0, PAWN = 1, KNIGHT = 2, BISHOP = 3, ROOK = 4, QUEEN = 5, KING = 6 };

// Squares are numbered a1 = 0, b1 = 1, ..., h8 = 63.
constexpr int square_at(int file, int rank) { return 8 * rank + file; }
constexpr int file_of(int s) { return s & 7; }
constexpr int rank_of(int s) { return s >> 3; }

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

// The promotion kinds are 10 (quiet) or 20 (capturing) above the new piece's code.
constexpr u32 QUIET_PROMOTION_OFFSET = u32{MOVE_PROMOTION_KNIGHT} - u32{KNIGHT};
constexpr u32 CAPTURE_PROMOTION_OFFSET = u32{MOVE_CAPTURE_PROMOTION_KNIGHT} - u32{KNIGHT};
constexpr u32 promotion_kind(Piece promoted) { return QUIET_PROMOTION_OFFSET + promoted; }
constexpr u32 capture_promotion_kind(Piece promoted) { return CAPTURE_PROMOTION_OFFSET + promoted; }

constexpr bool is_quiet_promotion(u32 kind) { return kind >= MOVE_PROMOTION_KNIGHT && kind <= MOVE_PROMOTION_QUEEN; }
constexpr bool is_capture_promotion(u32 kind) {
  return kind >= MOVE_CAPTURE_PROMOTION_KNIGHT && kind <= MOVE_CAPTURE_PROMOTION_QUEEN;
}
constexpr bool is_promotion(u32 kind) { return kind > MOVE_TAKING_PASSAGE; }
// The plain capture kind only: en passant and capturing promotions are kinds of their own.
constexpr bool is_capture(u32 kind) { return kind == MOVE_CAPTURE; }
// The kinds of the quiet part of a move list: simple moves and castling.
constexpr bool is_quiet(u32 kind) {
  return kind == MOVE_SIMPLE || kind == MOVE_LONG_CASTLING || kind == MOVE_SHORT_CASTLING;
}
// The piece a promotion kind puts on the board.
constexpr Piece promoted_piece(u32 kind) {
  return static_cast<Piece>(kind - (is_capture_promotion(kind) ? CAPTURE_PROMOTION_OFFSET : QUIET_PROMOTION_OFFSET));
}

static_assert(promoted_piece(MOVE_PROMOTION_QUEEN) == QUEEN && promoted_piece(MOVE_CAPTURE_PROMOTION_KNIGHT) == KNIGHT);
static_assert(promotion_kind(ROOK) == MOVE_PROMOTION_ROOK &&
              capture_promotion_kind(BISHOP) == MOVE_CAPTURE_PROMOTION_BISHOP);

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

constexpr int MAX_PLY = 100;  // per-ply tables hold plies 0..MAX_PLY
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
