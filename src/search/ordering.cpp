// The killer tables.
#include "search/ordering.h"

Move killer1[PLY_TABLE];
Move killer2[PLY_TABLE];
