// The principal-variation store.
#include "search/pv.h"

PvStore pv_store;
