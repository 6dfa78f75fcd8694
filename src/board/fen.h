// The "position" command: FEN reader, start position and the move list.
#pragma once

#include <string>

#include "board/types.h"

inline constexpr const char* START_POSITION_TEXT =
    "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 ";

int file_from_char(char c);
int rank_from_char(char c);

// Sets up the record from text whose FEN starts at index 13 ("position fen ").
void read_fen(Bitboard& b, const std::string& text);

// Plays one move given as from, to and promotion letter (0 when none) on the
// live position; writes "WARNING ! moves error" when it matches no move.
void move_from_text(const char text[5]);

void position_command(const std::string& line);
