// FENs of the project's test files, for the tests that run over many
// positions: the perft suite and the searches pinned by the protocol and
// cross-build tests.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace test_support {

// The FENs of the perft suite (tests/perft/public.epd), without their counts.
inline std::vector<std::string> perft_suite_fens() {
  std::ifstream in(ZELKOR_SOURCE_DIR "/tests/perft/public.epd");
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) {
    std::string fen = line.substr(0, line.find(';'));
    while (!fen.empty() && fen.back() == ' ') fen.pop_back();
    if (!fen.empty()) out.push_back(fen);
  }
  return out;
}

// The FEN of every "position fen" command in the reference transcripts
// (tests/protocol/reference/*.in) and the cross-build sessions
// (tests/cross_build/positions.txt), each once, in sorted order.
inline std::vector<std::string> reference_fens() {
  namespace fs = std::filesystem;
  std::vector<fs::path> files = {ZELKOR_SOURCE_DIR "/tests/cross_build/positions.txt"};
  for (const auto& entry : fs::directory_iterator(ZELKOR_SOURCE_DIR "/tests/protocol/reference"))
    if (entry.path().extension() == ".in") files.push_back(entry.path());
  const std::string command = "position fen ";
  std::vector<std::string> out;
  for (const fs::path& file : files) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
      for (std::size_t p = line.find(command); p != std::string::npos; p = line.find(command, p + 1)) {
        const std::size_t start = p + command.size();
        const std::size_t end = std::min({line.find(" moves", start), line.find(';', start), line.size()});
        out.push_back(line.substr(start, end - start));
      }
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace test_support
