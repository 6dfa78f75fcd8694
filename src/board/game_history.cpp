/*
 * Fills and extends the key list; each store also moves game_keys_last to the slot written.
 */
#include "board/game_history.h"

#include <cstring>

void GameHistory::init_game_keys() {
  for (u16 i = 0; i < GAME_KEYS; ++i) game_keys[i] = i;
}

void GameHistory::store_game_key(u64 key, u16 index) {
  game_keys[index] = key;
  game_keys_last = index;
}

void GameHistory::append_game_key(u64 key, unsigned n) {
  if (n < GAME_KEYS) {
    store_game_key(key, static_cast<u16>(n));
    return;
  }
  // For n = 1000, slot 1 moves to 0 and 999 to 998.
  std::memmove(game_keys, game_keys + 1, (GAME_KEYS - 1) * sizeof(u64));
  store_game_key(key, GAME_KEYS - 1);
}
