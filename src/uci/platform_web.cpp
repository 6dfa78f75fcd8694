// The WebAssembly platform: the clocks of uci/clock.h and standard input's
// StdinInput (uci/input.h), as platform_posix.cpp has them on Linux. The
// host that runs the module (the node launcher or the browser worker)
// supplies standard input as a ring of bytes in shared memory and the
// processor clock; platform_web.js reads them. Without a host's ring the
// input is empty. Standard output is the C library's, whose bytes the host
// takes.
#include <emscripten.h>

#include "uci/clock.h"
#include "uci/input.h"

extern "C" {
// The next byte of input, 0 to 255, waiting for it; -1 at the end of input.
int zelkor_input_byte();
// 1 when a byte or the end of input is there to read at once.
int zelkor_input_waiting();
// The processor time of the process, or the host's wall clock where it has
// no processor clock (a browser worker).
double zelkor_processor_time_us();
}

namespace {

struct HostByteSource {
  int operator()() { return zelkor_input_byte(); }
};

}  // namespace

i64 processor_time_us() { return static_cast<i64>(zelkor_processor_time_us()); }
i64 wall_time_us() { return static_cast<i64>(emscripten_get_now() * 1000.0); }

LineStatus StdinInput::read(char* buffer, bool skip_overlong) {
  HostByteSource source;
  return reader_.read(source, buffer, skip_overlong);
}

bool StdinInput::input_waiting() { return zelkor_input_waiting() != 0; }
