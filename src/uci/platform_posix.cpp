// The Linux platform (uci/platform.h). Clock readings come through
// clock_gettime, which is 64-bit in both builds and does not wrap as the C
// library's clock() does on 32-bit x86.
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

#include "uci/clock.h"
#include "uci/input.h"
#include "uci/platform.h"

namespace {

i64 read_us(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<i64>(ts.tv_sec) * 1000000 + static_cast<i64>(ts.tv_nsec) / 1000;
}

}  // namespace

i64 processor_time_us() { return read_us(CLOCK_PROCESS_CPUTIME_ID); }
i64 wall_time_us() { return read_us(CLOCK_MONOTONIC); }

bool StdinInput::read_line(char* buffer) {
  FdByteSource source{STDIN_FILENO};
  return reader_.read_line(source, buffer);
}

bool StdinInput::input_waiting() {
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(STDIN_FILENO, &readable);
  timeval no_wait{0, 0};
  return select(STDIN_FILENO + 1, &readable, nullptr, nullptr, &no_wait) > 0;
}

void write_standard_output(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }
