// Processor-time and wall-clock readings in microseconds, 64-bit in every build.
#pragma once

#include "board/types.h"

struct SearchClock {
  i64 start;
  i64 now;
};

// User plus system time consumed by the process.
i64 processor_time_us();
// A monotonic wall clock.
i64 wall_time_us();

// The driver's clock (part of RootStats).
void read_clock(SearchClock& clock);
// (now - start) in seconds, at least 0.01.
double elapsed_seconds(const SearchClock& clock);
