// Iterative deepening over the root moves, and the two root searches.
#pragma once

#include "board/types.h"
#include "uci/clock.h"
#include "uci/go.h"

struct RootStats {
  u64 root_nodes;  // legal root moves made in the current iteration
  u8 best_from;    // squares of the best root move found so far
  u8 best_to;
  SearchClock clock;
};

extern RootStats root_stats;
// Generated once per "go" and kept across its iterations; its capture
// values are overwritten with the previous iteration's results.
extern MoveList root_list;
extern u64 root_key;

i32 count_material_white();
i32 count_material_black();

i32 root_search_white(u8 depth);
i32 root_search_black(u8 depth);

// Searches the live position under the budget and writes "bestmove".
// arrived_us: wall-clock time the "go" line arrived.
void iterative_deepening(const GoParams& params, const TimeBudget& budget, i64 arrived_us);
