// Iterative deepening over the root moves, and the root search.
#pragma once

#include "board/types.h"
#include "search/context.h"
#include "search/limits.h"

// Readies the context for a search of its position under limits: material
// recounted, the key computed from scratch, the line's keys seeded, the
// control record reset, the killers cleared and the root list generated.
// The driver and the tests start every search here.
void prepare_search(SearchContext& ctx, const SearchLimits& limits);

// One iteration of the root search at depth; returns its score.
i32 root_search(SearchContext& ctx, u8 depth);

// Searches ctx.pos under limits and reports the move to play.
void iterative_deepening(SearchContext& ctx, const SearchLimits& limits);
