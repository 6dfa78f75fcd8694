// Zobrist keys: the random piece keys, the fixed keys, and the full and the
// incremental key of a position.
#pragma once

#include <cstddef>
#include <cstring>

#include "board/masks.h"
#include "board/position.h"
#include "board/side.h"
#include "board/types.h"

// [colour: 1 White, 0 Black][piece code][square]; drawn by init_zobrist_keys.
// The board's one key table: every position of the process shares it.
extern u64 piece_keys[2][7][64];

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

// Draws the 768 piece keys from the process's key sequence (board/key_random.h);
// each call continues it, so a second call gives a new key set.
void init_zobrist_keys();
// Takes the key sequence back to its start, as in a fresh process.
void restart_key_sequence();

// The key of the position computed from scratch.
u64 full_key(const Position& pos);
inline void compute_hash_key(Position& pos) { pos.set_key(full_key(pos)); }

// Key after side S made move m; e is the undo entry its make wrote.
template <Side S> inline void update_hash_key(Position& pos, Move m, const UndoEntry& e) {
  using Us = SideTraits<S>;
  constexpr int c = S, o = Us::them;
  const auto& keys = piece_keys;
  const Bitboard& b = pos.record();
  const u32 piece = move_piece(m), from = move_from(m), to = move_to(m), kind = move_kind(m);
  u64 k = b.hash_key ^ keys[c][piece][from];
  if (kind <= MOVE_CAPTURE) [[likely]] {
    // A simple move and a capture in one path, the victim's term masked in.
    const u64 victim = set_if(kind == MOVE_CAPTURE, keys[o][move_captured(m)][to]);
    k ^= keys[c][piece][to] ^ victim;
  } else {
    switch (kind) {
      case MOVE_LONG_CASTLING:
        k ^= keys[c][piece][to] ^ keys[c][ROOK][Us::rook_long] ^ keys[c][ROOK][Us::rook_long_to];
        break;
      case MOVE_SHORT_CASTLING:
        k ^= keys[c][piece][to] ^ keys[c][ROOK][Us::rook_short] ^ keys[c][ROOK][Us::rook_short_to];
        break;
      case MOVE_TAKING_PASSAGE: k ^= keys[c][piece][to] ^ keys[o][move_captured(m)][to - Us::forward]; break;
      default:  // the promotions
        k ^= keys[c][promoted_piece(kind)][to];
        if (is_capture_promotion(kind)) k ^= keys[o][move_captured(m)][to];
        break;
    }
  }
  k ^= key_colour_move;
  // Most moves leave the en passant and castling bytes as they were, and
  // then their terms cancel: one comparison of the bytes after the side.
  constexpr std::size_t first = offsetof(UndoEntry, taking_passage_yes);
  if (std::memcmp(undo_bytes(b) + first, reinterpret_cast<const unsigned char*>(&e) + first,
                  sizeof(UndoEntry) - first) != 0) {
    if (b.castling_K != e.castling_K) k ^= key_castling_K;
    if (b.castling_Q != e.castling_Q) k ^= key_castling_Q;
    if (b.castling_k != e.castling_k) k ^= key_castling_k;
    if (b.castling_q != e.castling_q) k ^= key_castling_q;
    if (e.taking_passage_yes) k ^= en_passant_key(e.taking_passage_x, e.taking_passage_y);
    if (b.taking_passage_yes) k ^= en_passant_key(b.taking_passage_x, b.taking_passage_y);
  }
  pos.set_key(k);
}

// A key that may be a guess: good for a prefetch and for nothing else. Only
// Hash::prefetch takes one, so no probe or store can be given a guess.
struct ProbableKey {
  u64 key;
};

// The key after side S's move m as update_hash_key gives it for a simple
// move or a capture, and an approximation for the other kinds (castling
// rights and a new en passant square left out).
template <Side S> inline ProbableKey probable_key_after(const Position& pos, Move m) {
  constexpr int c = S, o = SideTraits<S>::them;
  const Bitboard& b = pos.record();
  const u32 piece = move_piece(m), to = move_to(m);
  u64 k = b.hash_key ^ key_colour_move ^ piece_keys[c][piece][move_from(m)] ^ piece_keys[c][piece][to];
  if (move_captured(m)) k ^= piece_keys[o][move_captured(m)][to];
  if (b.taking_passage_yes) k ^= en_passant_key(b.taking_passage_x, b.taking_passage_y);
  return {k};
}

// Key of the position after a null move: the side flips, en passant clears.
inline u64 null_move_key(const Bitboard& b) {
  u64 k = b.hash_key;
  if (b.taking_passage_yes) k ^= en_passant_key(b.taking_passage_x, b.taking_passage_y);
  return k ^ key_colour_move;
}
