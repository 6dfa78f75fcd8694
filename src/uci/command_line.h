// The program's command line: the engine in one of its two modes, the
// bench, or a text about the program.
#pragma once

#include <string_view>

enum class ProgramAction { DEFAULT_UCI, STANDARD_UCI, BENCH, HELP, VERSION, MISUSE };

// What the arguments ask for: none, or exactly one of --standard-uci,
// bench, --help, --version. standard_by_default: no argument means the
// standard mode (the zelkor-uci program).
ProgramAction parse_command_line(int argc, const char* const* argv, bool standard_by_default);

// Carries out the command line. Exit status: the engine's or the bench's, 0
// after --help or --version, 2 on a misuse (the usage on standard error).
int run_program(int argc, char** argv, bool standard_by_default);
