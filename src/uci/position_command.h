// The "position" command: a FEN or the start position, then the moves.
#pragma once

#include <string>

#include "board/game_history.h"
#include "board/position.h"

// Sets up pos and the game's keys from the line. Returns how many listed
// moves matched no move (each is skipped and warned about by the caller).
int position_command(Position& pos, GameHistory& game, const std::string& line);
