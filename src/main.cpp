// Program entry: the command line picks the engine's mode, the bench or a
// text about the program (uci/command_line.h).
#include "uci/command_line.h"

// zelkor-uci is this file built with ZELKOR_STANDARD_BY_DEFAULT: the same
// engine, in the standard mode without an argument.
#ifdef ZELKOR_STANDARD_BY_DEFAULT
constexpr bool STANDARD_BY_DEFAULT = true;
#else
constexpr bool STANDARD_BY_DEFAULT = false;
#endif

int main(int argc, char** argv) { return run_program(argc, argv, STANDARD_BY_DEFAULT); }
