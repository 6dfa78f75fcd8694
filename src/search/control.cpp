// The search's control record and its per-ply move lists.
#include "search/control.h"

SearchControl search_control;
MoveList move_lists[PLY_TABLE];
MoveList quiesce_lists[PLY_TABLE];
