// Key generation and the full key.
#include "board/keys.h"

#include "board/key_random.h"

u64 piece_keys[2][7][64];

namespace {
// The key sequence of the process: every key set continues it. Constant-
// initialized, so it is in its start state before any constructor runs.
constinit KeyRandom key_random;
}  // namespace

void restart_key_sequence() { key_random = KeyRandom(); }

void init_zobrist_keys() {
  for (int colour = 0; colour < 2; ++colour)
    for (int piece = PAWN; piece <= KING; ++piece)
      for (int square = 0; square < 64; ++square) {
        const u64 r1 = key_random.next(), r2 = key_random.next(), r3 = key_random.next(), r4 = key_random.next(),
                  r5 = key_random.next();
        piece_keys[colour][piece][square] = r1 ^ (r2 << 15) ^ (r3 << 31) ^ (r4 << 47) ^ (r5 << 59);
      }
}

u64 full_key(const Position& pos) {
  const Bitboard& b = pos.record();
  u64 k = 0;
  for (int s = 0; s < 64; ++s) {
    if (const u8 c = b.white_name_from_coord[s]) k ^= piece_keys[WHITE][c][s];
    if (const u8 c = b.black_name_from_coord[s]) k ^= piece_keys[BLACK][c][s];
  }
  if (b.colour_move) k ^= key_colour_move;
  if (b.castling_K) k ^= key_castling_K;
  if (b.castling_Q) k ^= key_castling_Q;
  if (b.castling_k) k ^= key_castling_k;
  if (b.castling_q) k ^= key_castling_q;
  // File and rank count only with the flag set, since make_move can leave old values there.
  if (b.taking_passage_yes) k ^= en_passant_key(b.taking_passage_x, b.taking_passage_y);
  return k;
}
