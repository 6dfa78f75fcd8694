// The standard mode's move reader: one word of a "position ... moves" list
// as the legal move it names, or why it names none. The default reader
// (move_parse.h) matches squares among the generated moves and lets a
// missing or stray promotion letter pass.
#pragma once

#include <string>
#include <string_view>

#include "board/position.h"
#include "board/types.h"

enum class MoveFault : u8 {
  NONE,
  UNREADABLE,                // not [a-h][1-8][a-h][1-8] with an optional letter q, r, b or n
  ILLEGAL,                   // no legal move between the squares (a king capture among them)
  PROMOTION_WITHOUT_LETTER,  // "a7a8": a promotion must name its piece
  LETTER_WITHOUT_PROMOTION,  // "e2e4q": a letter on a move that does not promote
};

struct MoveReading {
  MoveFault fault = MoveFault::NONE;
  Move move = 0;  // the legal move when fault is NONE, else 0
};

// Reads word (no blanks) for the side to move of pos: the squares in lower
// case, then for a promotion its letter, lower or upper case ("a7a8q",
// "a7a8Q"). The move must be legal in full: its own king not left in check,
// and no king taken (which only a position read by the default reader can
// offer). The faults are tested in the order of the enum.
MoveReading read_move_strict(const Position& pos, std::string_view word);

// The fault as a message names it, with the word: "illegal move e2e5",
// "unreadable move 'O-O'", "promotion a7a8 without its letter", "e2e4q has
// a promotion letter but is no promotion". Empty for NONE.
std::string move_fault_reason(MoveFault fault, std::string_view word);
