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

void read_clock(SearchClock& clock) { clock.now = processor_time_us(); }

double elapsed_seconds(const SearchClock& clock) {
  const double t = static_cast<double>(clock.now - clock.start) / 1000000.0;
  return t > 0.01 ? t : 0.01;
}
