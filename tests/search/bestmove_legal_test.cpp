// The move a "go" plays is a legal move of the position in every iteration
// count, also once the root list has been reordered by earlier iterations.
#include <gtest/gtest.h>

#include <string>

#include "../support/board_support.h"
#include "../uci/child_process.h"
#include "uci/engine.h"
#include "uci/position_command.h"

namespace {

struct Case {
  const char* position;
  const char* go;
};

// Pseudo-legal root moves that leave the own king attacked stand in the list
// beside legal ones; after the first iteration the list is sorted anew.
const Case kCases[] = {
    // b5xc6 en passant would open the fifth rank to the rook on h5.
    {"position fen 8/8/8/KPp4r/8/8/8/7k w - c6 0 2", "go depth 3"},
    {"position fen 8/8/8/KPp4r/8/8/8/7k w - c6 0 2", "go depth 2"},
    {"position fen 7k/8/8/8/r2pP2K/8/8/8 b - e3 0 1", "go depth 3"},
    // Pinned pieces and a king in check with captures that do not help.
    {"position fen 4k3/8/8/8/4r3/8/4N3/4K2q w - - 0 1", "go depth 3"},
    {"position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "go depth 4"},
    {"position startpos moves e2e4 d7d5 f1b5", "go depth 3"},
};

TEST(BestMove, IsLegalAfterEveryDepth) {
  for (const Case& c : kCases) {
    const ChildResult r = run_in_child([&] {
      Engine engine;  // the position command sets up the keys and the table
      engine.run_line(c.position);
      engine.run_line(c.go);
    });
    const std::size_t at = r.output.rfind("bestmove ");
    ASSERT_NE(at, std::string::npos) << c.position;
    const std::string move = r.output.substr(at + 9, r.output.find('\n', at) - at - 9);
    Position pos;
    GameHistory game{};
    position_command(pos, game, c.position);
    const std::string legal = " " + test_support::legal_moves(pos);
    EXPECT_NE(legal.find(" " + move + " "), std::string::npos)
        << c.position << ", " << c.go << ": bestmove " << move << " is not among" << legal;
  }
}

}  // namespace
