// Perft driver: divide for one position, or a whole EPD-style suite, counted
// with the search's own generation, make, legality test and unmake.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/keys.h"
#include "board/move_text.h"
#include "movegen/perft.h"

namespace {

// Counts the move paths from a position down to a given depth, either split by first move for one
// FEN or checked against the expected counts of a suite file. Both modes load their FEN into one
// shared position, hand it to the perft code and report nodes per second. The exit status is 0 on
// success, 1 when a suite count differs, and 2 for bad usage or a suite file that cannot be
// opened.
double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

Position position;

void set_position(const std::string& fen) { read_fen(position, "position fen " + fen); }

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
  return s;
}

int divide_command(const std::string& fen, int depth) {
  set_position(fen);
  const auto t0 = std::chrono::steady_clock::now();
  // Depth 0 or less counts just the position itself, so the total stays 1 and no moves are listed.
  u64 total = 1;
  if (depth >= 1) {
    static DivideEntry entries[MOVE_LIST_SIZE];
    const int n = perft_divide(position, depth, entries);
    total = 0;
    for (int i = 0; i < n; ++i) {
      std::printf("%s: %llu\n", move_text(entries[i].move).c_str(), static_cast<unsigned long long>(entries[i].count));
      total += entries[i].count;
    }
  }
  const double t = seconds_since(t0);
  std::printf("total: %llu\n", static_cast<unsigned long long>(total));
  std::printf("nps: %.0f\n", t > 0 ? static_cast<double>(total) / t : 0.0);
  return 0;
}

// Lines: FEN ;D1 n ;D2 n ...; every depth whose count is at most max_nodes runs.
int suite_command(const std::string& path, u64 max_nodes) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "cannot open %s\n", path.c_str());
    return 2;
  }
  int passed = 0, failed = 0;
  u64 nodes = 0;
  const auto t0 = std::chrono::steady_clock::now();
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t semi = line.find(';');
    // Lines without a semicolon carry no counts and enter neither tally.
    if (line.empty() || semi == std::string::npos) continue;
    const std::string fen = trimmed(line.substr(0, semi));
    bool ok = true;
    int deepest = 0;
    // Steps from semicolon to semicolon: for ";D1 20 ;D2 400" the first pass reads depth 1 and 20,
    // the second depth 2 and 400.
    for (std::size_t p = semi; p != std::string::npos; p = line.find(';', p + 1)) {
      int depth = 0;
      unsigned long long expected = 0;
      if (std::sscanf(line.c_str() + p, ";D%d %llu", &depth, &expected) != 2) continue;
      // The limit applies to the expected count, so with 1000 the entry ";D2 400" runs and ";D3
      // 8902" is skipped.
      if (expected > max_nodes) continue;
      // Parsed again for each depth, so every count starts from the FEN itself.
      set_position(fen);
      const u64 got = perft(position, depth);
      nodes += got;
      deepest = depth;
      if (got != expected) {
        ok = false;
        std::printf("FAIL %s depth %d: expected %llu, got %llu\n", fen.c_str(), depth, expected,
                    static_cast<unsigned long long>(got));
      }
    }
    std::printf("%s %s (to depth %d)\n", ok ? "pass" : "FAIL", fen.c_str(), deepest);
    (ok ? passed : failed)++;
  }
  const double t = seconds_since(t0);
  std::printf("nodes %llu, nps %.0f\n", static_cast<unsigned long long>(nodes),
              t > 0 ? static_cast<double>(nodes) / t : 0.0);
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  init_zobrist_keys();
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 2 && args[0] == "--suite") {
    // All bits set is the largest u64, so without --max-nodes no depth is skipped.
    u64 max_nodes = ~u64{0};
    if (args.size() >= 4 && args[2] == "--max-nodes") max_nodes = std::strtoull(args[3].c_str(), nullptr, 10);
    return suite_command(args[1], max_nodes);
  }
  // The FEN has to arrive as one quoted argument, since its spaces would otherwise split it and
  // lead to the usage text.
  if (args.size() == 2) return divide_command(args[0], std::atoi(args[1].c_str()));
  std::fprintf(stderr, "usage: zelkor-perft \"<FEN>\" <depth>\n       zelkor-perft --suite FILE [--max-nodes N]\n");
  return 2;
}
