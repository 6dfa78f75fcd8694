// Leaf counts of the legal move tree, with the generation, make, king-attack
// test and unmake that the search uses.
#pragma once

#include "board/position.h"
#include "board/types.h"

u64 perft(Position& pos, int depth);

struct DivideEntry {
  Move move;
  u64 count;
};

// One entry per legal root move, in list order; returns how many. depth >= 1.
int perft_divide(Position& pos, int depth, DivideEntry (&out)[MOVE_LIST_SIZE]);
