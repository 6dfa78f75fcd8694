// The bench: the engine's own command path with its output read back from a
// file, in a scratch directory of its own.
#include "uci/bench.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/types.h"
#include "uci/clock.h"
#include "uci/engine.h"

namespace {

struct BenchPosition {
  const char* name;
  const char* fen;
  int depth;
};

// The positions and depths define the signature: a change here changes it.
constexpr BenchPosition BENCH_POSITIONS[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 11},
    {"two knights", "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4", 11},
    {"queen's gambit", "r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2Q1RK1 w - - 0 10", 10},
    {"castling and promotions", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 10},
    {"black to move", "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R b KQ - 0 8", 10},
    {"mate in two", "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", 10},
    {"en passant", "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", 10},
    {"pawn race", "8/2p2pk1/6p1/1P6/8/6P1/5PK1/8 w - - 0 1", 16},
    {"king and pawns", "4k3/pp4pp/2p5/2p5/8/1P3PP1/P1P2P2/4K3 b - - 0 1", 14},
    {"rook endgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 14},
    {"both promote", "8/P1k5/8/8/8/8/5Kp1/8 w - - 0 1", 11},
    {"back rank", "2r3k1/5ppp/8/8/8/8/5PPP/1R4K1 b - - 0 1", 12},
};

struct SearchFigures {
  u64 nodes = 0;  // summed over the iterations
  int depth = 0;  // of the last iteration
  std::string bestmove;
  int diagnostics = 0;
};

// Reads what one search wrote: the iteration lines and the bestmove.
SearchFigures read_figures(std::FILE* out) {
  SearchFigures f;
  char line[4096];
  std::rewind(out);
  while (std::fgets(line, sizeof line, out)) {
    if (std::strncmp(line, "info  nps ", 10) == 0) {
      const char* d = std::strstr(line, " depth ");
      const char* n = std::strstr(line, " nodes ");
      if (d) f.depth = std::atoi(d + 7);
      if (n) f.nodes += std::strtoull(n + 7, nullptr, 10);
    } else if (std::strncmp(line, "bestmove ", 9) == 0) {
      f.bestmove.assign(line + 9, std::strcspn(line + 9, "\n"));
    } else if (std::strncmp(line, "ERROR", 5) == 0 || std::strstr(line, "white test_")) {
      ++f.diagnostics;
    }
  }
  return f;
}

constexpr char ENGINE_OUTPUT[] = "engine-output.txt";

// A directory of its own under TMPDIR (or /tmp) for the deepening log every
// search of the default mode opens; the working directory is left alone.
bool enter_scratch_directory(std::string& path) {
  const char* tmp = std::getenv("TMPDIR");
  path = std::string(tmp && *tmp ? tmp : "/tmp") + "/zelkor-bench-XXXXXX";
  return mkdtemp(path.data()) && chdir(path.c_str()) == 0;
}

}  // namespace

int run_bench() {
  // The search must see no input (a waiting "stop" would end it).
  const int null_input = open("/dev/null", O_RDONLY);
  if (null_input < 0 || dup2(null_input, STDIN_FILENO) < 0) return 2;
  close(null_input);
  std::string scratch;
  if (!enter_scratch_directory(scratch)) {
    std::perror("zelkor bench: scratch directory");
    return 2;
  }

  // The engine writes to standard output; that goes to a file read back
  // here, and the report to the original standard output. The file has a
  // name and is opened for appending: the WebAssembly build's dup2 opens the
  // path anew, with a file position of its own.
  std::fflush(stdout);
  const int terminal = dup(STDOUT_FILENO);
  std::FILE* engine_out = std::fopen(ENGINE_OUTPUT, "a+");
  std::FILE* report = terminal < 0 ? nullptr : fdopen(terminal, "w");
  if (!engine_out || !report || dup2(fileno(engine_out), STDOUT_FILENO) < 0) return 2;
  static Engine engine;
  engine.run_line("uci");

  std::fprintf(report, "%-24s %5s %12s %9s  %s\n", "position", "depth", "nodes", "ms", "bestmove");
  u64 total_nodes = 0;
  double total_seconds = 0;
  i64 processor_us = 0;  // of the searches alone
  int diagnostics = 0;
  for (const BenchPosition& p : BENCH_POSITIONS) {
    engine.run_line("ucinewgame");
    engine.run_line(std::string("position fen ") + p.fen);
    std::fflush(stdout);
    if (ftruncate(fileno(engine_out), 0) != 0) return 2;
    std::rewind(engine_out);
    const auto start = std::chrono::steady_clock::now();
    const i64 processor_start = processor_time_us();
    engine.run_line("go depth " + std::to_string(p.depth));
    std::fflush(stdout);
    processor_us += processor_time_us() - processor_start;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const SearchFigures f = read_figures(engine_out);
    std::fseek(engine_out, 0, SEEK_END);
    total_nodes += f.nodes;
    total_seconds += seconds;
    diagnostics += f.diagnostics;
    std::fprintf(report, "%-24s %5d %12llu %9.1f  %s\n", p.name, f.depth, static_cast<unsigned long long>(f.nodes),
                 seconds * 1000, f.bestmove.c_str());
  }
  // The last two lines are the ones testers' scripts read.
  std::fprintf(report, "Total time (ms): %.0f\n", total_seconds * 1000);
  std::fprintf(report, "Total processor time (ms): %.0f\n", static_cast<double>(processor_us) / 1000);
  std::fprintf(report, "Nodes searched: %llu\n", static_cast<unsigned long long>(total_nodes));
  std::fprintf(report, "Nodes/second: %.0f\n", total_nodes / total_seconds);
  std::fclose(report);
  if (diagnostics) std::fprintf(stderr, "zelkor bench: the engine wrote %d diagnostic lines\n", diagnostics);

  std::fclose(engine_out);
  unlink(ENGINE_OUTPUT);
  unlink("_TEST_DEEPENING.txt");
  if (chdir("/") == 0) rmdir(scratch.c_str());
  return diagnostics ? 1 : 0;
}
