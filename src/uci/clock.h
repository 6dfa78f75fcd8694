// Processor-time and wall-clock readings in microseconds, 64-bit in every
// build; the platform's (uci/platform_posix.cpp, uci/platform_web.cpp).
#pragma once

#include "board/types.h"

// User plus system time consumed by the process.
i64 processor_time_us();
// A monotonic wall clock.
i64 wall_time_us();
