// The arguments, the usage and version texts, and the start of the engine
// or the bench.
#include "uci/command_line.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "uci/bench.h"
#include "uci/engine.h"

// The build sets the version (the project's VERSION in CMakeLists.txt).
#ifndef ZELKOR_VERSION
#error "ZELKOR_VERSION is set by the build"
#endif

namespace {

// The name the program was started by, without its folder: zelkor,
// zelkor-uci or the 32-bit programs' names.
std::string program_name(int argc, const char* const* argv) {
  // argc is tested before argv[0] is read, and a null or empty argv[0] takes the same way out, so
  // the messages have a name to print in each case.
  if (argc < 1 || !argv[0] || !*argv[0]) return "zelkor";
  const char* slash = std::strrchr(argv[0], '/');
  // "/usr/games/zelkor-uci" gives "zelkor-uci"; a name without a slash is returned whole.
  return slash ? slash + 1 : argv[0];
}

// The stream is the caller's choice: standard output when the text was asked for, standard error
// after a misuse. The first format takes the name three times, once for each usage line.
void write_usage(std::FILE* to, const std::string& name, bool standard_by_default) {
  std::fprintf(to,
               "Usage: %s [--standard-uci]\n"
               "       %s bench\n"
               "       %s --help | --version\n"
               "\n"
               "A chess engine for the Universal Chess Interface (UCI). A chess GUI or a\n"
               "tournament manager starts it and talks to it on standard input and output:\n"
               "register it in the GUI as a UCI engine.\n"
               "\n",
               name.c_str(), name.c_str(), name.c_str());
  // This must agree with what parse_command_line answers for no argument, which depends on the
  // same flag.
  if (standard_by_default)
    std::fprintf(to,
                 "  (no argument)   the standard mode, as with --standard-uci: this program is\n"
                 "                  for GUIs that take a program and no arguments\n");
  else
    std::fprintf(to, "  (no argument)   the engine's own long-standing dialect of UCI\n");
  std::fprintf(to,
               "  --standard-uci  UCI as the protocol document writes it, for GUIs that\n"
               "                  follow it strictly; the search is the same node for node\n"
               "  bench           searches twelve fixed positions and ends with the lines\n"
               "                  \"Nodes searched: N\" and \"Nodes/second: M\"; N identifies\n"
               "                  the build\n"
               "  --help          this text\n"
               "  --version       the version\n"
               "\n"
               "zelkor-uci is the same engine in the standard mode without an argument.\n"
               "\n"
               "Documentation: the manual page zelkor(6) (man zelkor), and README.md in\n"
               "share/doc/zelkor of the installation or in the source tree.\n");
}

void write_version() {
  std::printf("zelkor %s\n", ZELKOR_VERSION);
  std::printf(
      "License GPL-3.0-or-later <https://www.gnu.org/licenses/gpl-3.0.html>.\n"
      "This is free software: you are free to change and redistribute it.\n"
      "There is NO WARRANTY, to the extent permitted by law.\n");
}

}  // namespace

ProgramAction parse_command_line(int argc, const char* const* argv, bool standard_by_default) {
  // argc counts the program's name, so 1 means no argument. An argc of 0 ends here as well, before
  // argv[1] could be read.
  if (argc <= 1) return standard_by_default ? ProgramAction::STANDARD_UCI : ProgramAction::DEFAULT_UCI;
  // The count is judged before the words: "bench --help" is a misuse although each word alone is
  // accepted.
  if (argc > 2) return ProgramAction::MISUSE;
  // As a string_view the argument is compared whole and by content; "Bench" and "--helpme" both
  // fall through to MISUSE.
  const std::string_view argument(argv[1]);
  if (argument == "--standard-uci") return ProgramAction::STANDARD_UCI;
  if (argument == "bench") return ProgramAction::BENCH;
  if (argument == "--help") return ProgramAction::HELP;
  if (argument == "--version") return ProgramAction::VERSION;
  return ProgramAction::MISUSE;
}

int run_program(int argc, char** argv, bool standard_by_default) {
  const std::string name = program_name(argc, argv);
  switch (parse_command_line(argc, argv, standard_by_default)) {
    case ProgramAction::DEFAULT_UCI: {
      // A static local is built only when control first gets here, so the bench and the texts set
      // up no engine in this function. It is also destroyed during std::exit, which is how several
      // commands leave the loop, while an automatic object would not be.
      static Engine engine(false);
      return engine.command_loop();
    }
    case ProgramAction::STANDARD_UCI: {
      static Engine engine(true);
      return engine.command_loop();
    }
    case ProgramAction::BENCH: return run_bench();
    case ProgramAction::HELP: write_usage(stdout, name, standard_by_default); return 0;
    case ProgramAction::VERSION: write_version(); return 0;
    // The other cases return, so only a misuse reaches the code after the switch.
    case ProgramAction::MISUSE: break;
  }
  // A misuse implies argc of at least 2, so argv[1] exists in the else branch. The program's name
  // is not counted in the message: "zelkor bench 5" has argc 3 and reports 2.
  if (argc > 2)
    std::fprintf(stderr, "%s: one argument at most, not %d\n\n", name.c_str(), argc - 1);
  else
    std::fprintf(stderr, "%s: unknown argument '%s'\n\n", name.c_str(), argv[1]);
  write_usage(stderr, name, standard_by_default);
  return 2;
}
