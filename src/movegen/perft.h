// Leaf counts of the legal move tree, with the generation, make, king-attack
// test and unmake that the search uses.
#pragma once

#include "board/types.h"

u64 perft(int depth);

struct DivideEntry {
  Move move;
  u64 count;
};

// One entry per legal root move, in list order; returns how many. depth >= 1.
int perft_divide(int depth, DivideEntry (&out)[MOVE_LIST_SIZE]);
