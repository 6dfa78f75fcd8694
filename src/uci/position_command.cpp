/*
 * Sets up the board from a FEN or the start text, then plays the listed moves in order, storing
 * the key of the first position at index 0 and the later ones behind it.
 */
#include "uci/position_command.h"

#include "board/fen.h"
#include "board/keys.h"
#include "board/make_move.h"
#include "movegen/move_parse.h"

int position_command(Position& pos, GameHistory& game, const std::string& line) {
  read_fen(pos, line.compare(0, 12, "position fen") == 0 ? line : START_POSITION_TEXT);
  game.init_game_keys();
  compute_hash_key(pos);
  game.store_game_key(pos.key(), 0);

  std::size_t p = line.find("moves");
  if (p == std::string::npos) return 0;
  p += 6;
  const std::size_t length = line.size();
  unsigned n = 0;
  int refused = 0;
  while (p + 3 < length) {
    char text[5] = {line[p], line[p + 1], line[p + 2], line[p + 3], '\0'};
    // A fifth character is a promotion letter: "e7e8q " takes six characters, so p moves one
    // further than for "e2e4 ".
    if (p + 4 < length && line[p + 4] != ' ') {
      text[4] = line[p + 4];
      ++p;
    }
    if (const std::optional<Move> m = move_from_text(pos, text))
      with_side(pos.side_to_move(), [&](auto side) { make_move<side>(pos, *m, 0); });
    else
      ++refused;
    compute_hash_key(pos);
    game.append_game_key(pos.key(), ++n);
    p += 5;
  }
  return refused;
}
