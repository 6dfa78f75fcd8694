// Zobrist keys: the random piece keys, the fixed keys, the full and the
// incremental key computation, and the key history of game and search line.
#pragma once

#include "board/masks.h"
#include "board/side.h"
#include "board/types.h"

constexpr int GAME_KEYS = 1000;

struct KeyHistory {
  u64 piece_keys[2][7][64];  // [colour: 1 White, 0 Black][piece code][square]
  u64 ply_keys[PLY_TABLE];
  u64 game_keys[GAME_KEYS];
  u16 game_keys_last;
};

extern KeyHistory key_history;

inline constexpr u64 key_colour_move = 0x7c0228dd624ec390ULL;
inline constexpr u64 key_castling_K = 0xb3598055ce64a656ULL;
inline constexpr u64 key_castling_Q = 0x12a8f886af9418c2ULL;
inline constexpr u64 key_castling_k = 0x1877b67e57a764d5ULL;
inline constexpr u64 key_castling_q = 0xd4490ad346f14431ULL;
inline constexpr u64 key_taking_passage_yes = 0xa3853b80f17f58eeULL;
inline constexpr u64 key_taking_passage_x = 0x5b23e522e4b1b4efULL;
inline constexpr u64 key_taking_passage_y = 0x934e1de72d36d310ULL;

// The file and rank bytes themselves are mixed into the en passant term.
constexpr u64 en_passant_key(u8 x, u8 y) {
  return key_taking_passage_yes ^ (key_taking_passage_x ^ x) ^ (key_taking_passage_y ^ y);
}

// Draws the 768 piece keys from the unseeded C library generator; each call
// continues the sequence, so a second call gives a new key set.
void init_zobrist_keys();

void compute_hash_key(Bitboard& b);
void init_ply_keys();
void init_game_keys();
void store_game_key(u64 key, u16 index);
// Stores the key of the n-th position of a move list; past the last slot the
// history slides so that it keeps the newest keys.
void append_game_key(u64 key, unsigned n);

// Key after side S made move m; e is the undo entry its make wrote.
template <Side S>
inline void update_hash_key(Bitboard& b, Move m, const UndoEntry& e) {
  constexpr int c = S, o = SideTraits<S>::them;
  const auto& keys = key_history.piece_keys;
  const u32 piece = move_piece(m), from = move_from(m), to = move_to(m), kind = move_kind(m);
  u64 k = b.hash_key;
  switch (kind) {
    case MOVE_SIMPLE:
      k ^= keys[c][piece][from] ^ keys[c][piece][to];
      break;
    case MOVE_CAPTURE:
      k ^= keys[c][piece][from] ^ keys[c][piece][to] ^ keys[o][move_captured(m)][to];
      break;
    case MOVE_LONG_CASTLING:
      k ^= keys[c][piece][from] ^ keys[c][piece][to] ^ keys[c][ROOK][SideTraits<S>::rook_long] ^
           keys[c][ROOK][SideTraits<S>::rook_long_to];
      break;
    case MOVE_SHORT_CASTLING:
      k ^= keys[c][piece][from] ^ keys[c][piece][to] ^ keys[c][ROOK][SideTraits<S>::rook_short] ^
           keys[c][ROOK][SideTraits<S>::rook_short_to];
      break;
    case MOVE_TAKING_PASSAGE:
      k ^= keys[c][piece][from] ^ keys[c][piece][to] ^
           keys[o][move_captured(m)][to - SideTraits<S>::forward];
      break;
    case MOVE_PROMOTION_KNIGHT:
    case MOVE_PROMOTION_BISHOP:
    case MOVE_PROMOTION_ROOK:
    case MOVE_PROMOTION_QUEEN:
      k ^= keys[c][piece][from] ^ keys[c][kind - 10][to];
      break;
    case MOVE_CAPTURE_PROMOTION_KNIGHT:
    case MOVE_CAPTURE_PROMOTION_BISHOP:
    case MOVE_CAPTURE_PROMOTION_ROOK:
    case MOVE_CAPTURE_PROMOTION_QUEEN:
      k ^= keys[c][piece][from] ^ keys[c][kind - 20][to] ^ keys[o][move_captured(m)][to];
      break;
    default:
      break;
  }
  k ^= key_colour_move;
  if (b.castling_K != e.castling_K) k ^= key_castling_K;
  if (b.castling_Q != e.castling_Q) k ^= key_castling_Q;
  if (b.castling_k != e.castling_k) k ^= key_castling_k;
  if (b.castling_q != e.castling_q) k ^= key_castling_q;
  if (e.taking_passage_yes) k ^= en_passant_key(e.taking_passage_x, e.taking_passage_y);
  if (b.taking_passage_yes) k ^= en_passant_key(b.taking_passage_x, b.taking_passage_y);
  b.hash_key = k;
}

inline void update_hash_key_white(Bitboard& b, Move m, const UndoEntry& e) { update_hash_key<WHITE>(b, m, e); }
inline void update_hash_key_black(Bitboard& b, Move m, const UndoEntry& e) { update_hash_key<BLACK>(b, m, e); }

// Key change of a null move, applied before the side flips and en passant clears.
inline void null_move_hash_key(Bitboard& b) {
  if (b.taking_passage_yes) b.hash_key ^= en_passant_key(b.taking_passage_x, b.taking_passage_y);
  b.hash_key ^= key_colour_move;
}
