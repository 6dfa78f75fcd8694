// The keys of the game's positions, from the "position" command's start to
// its last move: the repetition test looks below the search line into it.
#pragma once

#include "board/types.h"

constexpr int GAME_KEYS = 1000;

struct GameHistory {
  u64 game_keys[GAME_KEYS];
  u16 game_keys_last;  // index of the current position's key

  // Every slot holds its own index (no key repeats a real one by chance).
  void init_game_keys();
  void store_game_key(u64 key, u16 index);
  // Stores the key of the n-th position of a move list; past the last slot
  // the history slides so that it keeps the newest keys.
  void append_game_key(u64 key, unsigned n);
  u16 moves_played() const { return game_keys_last; }
};
