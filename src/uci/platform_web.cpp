// The WebAssembly platform (uci/platform.h). The host that runs the module
// supplies standard input as a ring of bytes in shared memory, the
// processor clock and standard output; platform_web.js reads them. Without
// a host (the bench under node) input is empty and output goes to the C
// library's standard output.
#include <emscripten.h>

#include <cstddef>
#include <cstdio>

#include "uci/clock.h"
#include "uci/input.h"
#include "uci/platform.h"

extern "C" {
// The next byte of input, 0 to 255, waiting for it; -1 at the end of input.
int zelkor_input_byte();
// 1 when a byte or the end of input is there to read at once.
int zelkor_input_waiting();
// The processor time of the engine's thread, or the host's wall clock
// where it has no processor clock (a browser worker).
double zelkor_processor_time_us();
// Hands the bytes to the host's output; 0 when there is no host.
int zelkor_write_output(const char* data, std::size_t size);
}

namespace {

struct HostByteSource {
  int operator()() { return zelkor_input_byte(); }
};

}  // namespace

i64 processor_time_us() { return static_cast<i64>(zelkor_processor_time_us()); }
i64 wall_time_us() { return static_cast<i64>(emscripten_get_now() * 1000.0); }

bool StdinInput::read_line(char* buffer) {
  HostByteSource source;
  return reader_.read_line(source, buffer);
}

bool StdinInput::input_waiting() { return zelkor_input_waiting() != 0; }

void write_standard_output(std::string_view bytes) {
  if (!zelkor_write_output(bytes.data(), bytes.size())) std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}
