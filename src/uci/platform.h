// The engine's seam to the system it runs on: the two clocks of uci/clock.h,
// standard input (StdinInput of uci/input.h) and standard output, below.
// One platform file defines all of them:
//   platform_posix.cpp  Linux: clock_gettime, read(2) and select(2) on the
//                       descriptor, the C library's standard output;
//   platform_web.cpp    WebAssembly: the input ring, the processor clock and
//                       the output of the host that runs the module (the
//                       node launcher or the browser worker), through
//                       platform_web.js.
#pragma once

#include <string_view>

// Writes the bytes to standard output at once, unbuffered.
void write_standard_output(std::string_view bytes);
