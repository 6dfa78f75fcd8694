// The "position" command: a FEN or the start position, then the moves.
#pragma once

#include <string>

#include "board/game_history.h"
#include "board/position.h"

// Sets up pos and the game's keys from the line; writes "WARNING ! moves
// error" for each listed move that matches no move.
void position_command(Position& pos, GameHistory& game, const std::string& line);
