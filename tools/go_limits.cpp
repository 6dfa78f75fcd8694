// The limits a "go" line gives the search, from the engine's own parsing and
// time budget: the one source of the deadline that the stress test, the timed
// protocol sessions and the latency benchmark hold the engine to.
//
//   zelkor-go-limits [--standard-uci] SIDE MOVES go ...
//
// SIDE is w or b, the side to move; MOVES the number of moves of the last
// "position" command. --standard-uci reads the line as the standard mode
// does, with its own limits. Prints one line of name and value pairs, times
// in milliseconds, "none" for a limit not set:
//   depth 50 iteration-limit-ms 27.778 deadline-ms 83.333 stops-at-end-of-input 0 node-limit none ponder 0
// (a ponder search's time limits run from its ponderhit). A "go" the default
// mode refuses prints "illegal" and exits 1; a standard-mode note on the
// line goes to standard error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "uci/go.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: zelkor-go-limits [--standard-uci] w|b MOVES go ...\n");
  return 2;
}

void print_milliseconds(const char* name, const std::optional<double>& seconds) {
  if (seconds)
    std::printf(" %s %.3f", name, *seconds * 1000.0);
  else
    std::printf(" %s none", name);
}

}  // namespace

int main(int argc, char** argv) {
  int arg = 1;
  const bool standard_uci = arg < argc && std::strcmp(argv[arg], "--standard-uci") == 0;
  if (standard_uci) ++arg;
  if (argc - arg < 3) return usage();
  const std::string side = argv[arg++];
  if (side != "w" && side != "b") return usage();
  char* end = nullptr;
  const long moves = std::strtol(argv[arg++], &end, 10);
  if (*end != '\0' || moves < 0 || moves > 65535) return usage();
  std::string line = argv[arg++];
  for (; arg < argc; ++arg) line += std::string(" ") + argv[arg];

  const Side side_to_move = side == "w" ? WHITE : BLACK;
  SearchLimits limits;
  if (standard_uci) {
    // As the standard mode's "go" reads the line.
    std::string note;
    const StandardGo go = read_standard_go(line);
    limits = standard_limits(go, side_to_move, static_cast<u16>(moves), 0, note);
    if (!go.complaint.empty()) std::fprintf(stderr, "%s\n", go.complaint.c_str());
    if (!note.empty()) std::fprintf(stderr, "%s\n", note.c_str());
  } else {
    // As the default mode's "go" reads the line.
    GoParams params;
    reset_go_params(params);
    parse_go_parameters(line, params);
    if (!names_a_limit(params)) {
      std::printf("illegal\n");
      return 1;
    }
    limits = compute_time_budget(params, side_to_move, static_cast<u16>(moves));
  }
  std::printf("depth %d", int{limits.depth});
  print_milliseconds("iteration-limit-ms", limits.iteration_limit);
  print_milliseconds("deadline-ms", limits.deadline);
  std::printf(" stops-at-end-of-input %d", limits.stop_at_end_of_input ? 1 : 0);
  if (limits.node_limit)
    std::printf(" node-limit %llu", static_cast<unsigned long long>(limits.node_limit));
  else
    std::printf(" node-limit none");
  std::printf(" ponder %d\n", limits.ponder ? 1 : 0);
  return 0;
}
