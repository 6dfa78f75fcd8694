// The repetition test over the search line and the game.
#pragma once

#include "search/context.h"

// Same side to move, at least four plies back: on the search line from ply 4,
// in the game history below it.
inline bool is_repetition(const SearchContext& ctx, u8 ply) {
  const u64 key = ctx.ply_keys[ply];
  if (ply >= 4) {
    for (int j = ply - 4; j >= 0; j -= 2)
      if (ctx.ply_keys[j] == key) return true;
    return false;
  }
  const GameHistory& game = ctx.game;
  const int s = game.game_keys_last + ply;
  if (s < 4) return false;
  for (int j = s - 4; j >= 0; j -= 2)
    if (game.game_keys[j] == key) return true;
  return false;
}
