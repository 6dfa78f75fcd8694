// The FEN reader: a position record from the text of a "position fen" line.
#pragma once

#include <string>

#include "board/position.h"

inline constexpr const char* START_POSITION_TEXT =
    "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 ";
// Where the FEN starts in a line: after "position fen ".
constexpr std::size_t FEN_OFFSET = 13;

int file_from_char(char c);
int rank_from_char(char c);

// Sets up the record from text whose FEN starts at FEN_OFFSET.
void read_fen(Bitboard& b, const std::string& text);
inline void read_fen(Position& pos, const std::string& text) { read_fen(pos.record(), text); }
