// The Linux platform: the clocks of uci/clock.h and standard input's
// StdinInput (uci/input.h); platform_web.cpp is the WebAssembly one. Clock
// readings come through clock_gettime, which is 64-bit in both builds and
// does not wrap as the C library's clock() does on 32-bit x86.
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

#include "uci/clock.h"
#include "uci/input.h"

namespace {

i64 read_us(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<i64>(ts.tv_sec) * 1000000 + static_cast<i64>(ts.tv_nsec) / 1000;
}

}  // namespace

i64 processor_time_us() { return read_us(CLOCK_PROCESS_CPUTIME_ID); }
i64 wall_time_us() { return read_us(CLOCK_MONOTONIC); }

LineStatus StdinInput::read(char* buffer, bool skip_overlong) {
  FdByteSource source{STDIN_FILENO};
  return reader_.read(source, buffer, skip_overlong);
}

bool StdinInput::input_waiting() {
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(STDIN_FILENO, &readable);
  timeval no_wait{0, 0};
  return select(STDIN_FILENO + 1, &readable, nullptr, nullptr, &no_wait) > 0;
}
