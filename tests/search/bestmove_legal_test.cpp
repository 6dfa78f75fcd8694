// The move a "go" plays is a legal move of the position in every iteration
// count, also once the root list has been reordered by earlier iterations.
#include <gtest/gtest.h>

#include <string>

#include "../support/movegen_support.h"
#include "../support/search_host.h"

namespace {

using namespace test_support;

// Pseudo-legal root moves that leave the own king attacked stand in the list
// beside legal ones; after the first iteration the list is sorted anew.
TEST(BestMove, IsLegalAfterEveryDepth) {
  static TestSearch search;
  const struct {
    const char* fen;
    const char* moves;
    u8 depth;
  } cases[] = {
      // b5xc6 en passant would open the fifth rank to the rook on h5.
      {"8/8/8/KPp4r/8/8/8/7k w - c6 0 2", "", 3},
      {"8/8/8/KPp4r/8/8/8/7k w - c6 0 2", "", 2},
      {"7k/8/8/8/r2pP2K/8/8/8 b - e3 0 1", "", 3},
      // Pinned pieces and a king in check with captures that do not help.
      {"4k3/8/8/8/4r3/8/4N3/4K2q w - - 0 1", "", 3},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "", 4},
      {START_FEN, "e2e4 d7d5 f1b5", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " moves " + c.moves + ", depth " + std::to_string(c.depth));
    ASSERT_TRUE(search.load(c.fen, c.moves));
    search.go_depth(c.depth);
    const std::string legal = " " + legal_moves(search.pos);
    EXPECT_NE(legal.find(" " + search.host.best + " "), std::string::npos)
        << "bestmove " << search.host.best << " is not among" << legal;
  }
}

}  // namespace
