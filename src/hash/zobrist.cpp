// Key generation, the full key and the game and ply key histories.
#include "hash/zobrist.h"

#include <cstdlib>
#include <cstring>

// Holds the one shared key_history: piece keys feed both the full key here and update_hash_key's
// incremental one, so they must be drawn before any position is hashed. Redrawing them makes keys
// already computed stale.
KeyHistory key_history;

void init_zobrist_keys() {
  for (int colour = 0; colour < 2; ++colour)
    for (int piece = 1; piece <= 6; ++piece)
      for (int square = 0; square < 64; ++square) {
        // Separate initialisers fix the order of the draws; inside one expression it would be
        // unspecified.
        const u64 r1 = static_cast<u64>(std::rand()), r2 = static_cast<u64>(std::rand()),
                  r3 = static_cast<u64>(std::rand()), r4 = static_cast<u64>(std::rand()),
                  r5 = static_cast<u64>(std::rand());
        key_history.piece_keys[colour][piece][square] = r1 ^ (r2 << 15) ^ (r3 << 31) ^ (r4 << 47) ^ (r5 << 59);
      }
}

void compute_hash_key(Bitboard& b) {
  u64 k = 0;
  for (int s = 0; s < 64; ++s) {
    // Code 0 means an empty square, so piece_keys[...][0] is never read here.
    if (const u8 c = b.white_name_from_coord[s]) k ^= key_history.piece_keys[1][c][s];
    if (const u8 c = b.black_name_from_coord[s]) k ^= key_history.piece_keys[0][c][s];
  }
  if (b.colour_move) k ^= key_colour_move;
  if (b.castling_K) k ^= key_castling_K;
  if (b.castling_Q) k ^= key_castling_Q;
  if (b.castling_k) k ^= key_castling_k;
  if (b.castling_q) k ^= key_castling_q;
  if (b.taking_passage_yes) k ^= en_passant_key(b.taking_passage_x, b.taking_passage_y);
  b.hash_key = k;
}

void init_ply_keys() {
  for (int i = 0; i < PLY_TABLE; ++i) key_history.ply_keys[i] = static_cast<u64>(i);
}

void init_game_keys() {
  for (u16 i = 0; i < GAME_KEYS; ++i) key_history.game_keys[i] = i;
}

// The index is unchecked and must be below GAME_KEYS; game_keys_last is the newest slot, not a
// count.
void store_game_key(u64 key, u16 index) {
  key_history.game_keys[index] = key;
  key_history.game_keys_last = index;
}

void append_game_key(u64 key, unsigned n) {
  if (n < GAME_KEYS) {
    store_game_key(key, static_cast<u16>(n));
    return;
  }
  // The ranges overlap, hence memmove: with n = 1000, slots 1 to 999 move to 0 to 998, dropping
  // the oldest key and freeing 999.
  std::memmove(key_history.game_keys, key_history.game_keys + 1, (GAME_KEYS - 1) * sizeof(u64));
  store_game_key(key, GAME_KEYS - 1);
}
