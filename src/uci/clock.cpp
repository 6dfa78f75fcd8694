// Clock readings through clock_gettime, which is 64-bit in both builds and
// does not wrap as the C library's clock() does on 32-bit x86.
#include "uci/clock.h"

#include <time.h>

namespace {

i64 read_us(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<i64>(ts.tv_sec) * 1000000 + static_cast<i64>(ts.tv_nsec) / 1000;
}

}  // namespace

i64 processor_time_us() { return read_us(CLOCK_PROCESS_CPUTIME_ID); }
i64 wall_time_us() { return read_us(CLOCK_MONOTONIC); }
