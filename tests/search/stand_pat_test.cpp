// The quiescence's stand-pat score against a full recount (material from the
// piece sets plus a fresh evaluation) at every quiescence node of searches:
// the checked build asserts it at each node, so these searches fail there
// when the carried minor placement or the pawn cache drift from the board.
#include <gtest/gtest.h>

#include "../support/search_host.h"

namespace {

TEST(StandPat, EqualsTheRecountedStaticScoreAtEveryQuiescenceNode) {
  static test_support::TestSearch search;
  const struct {
    const char* fen;
    const char* moves;
  } positions[] = {
      {test_support::START_FEN, "e2e4 d7d5 e4d5 d8d5 b1c3"},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", ""},
      {"r3k2r/1P6/8/8/8/8/6p1/R3K2R b KQkq - 0 1", ""},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", ""},
      {test_support::START_FEN, "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5c6 d7c6 e1g1 f7f6 d2d4 e5d4"},
  };
  for (const auto& p : positions) {
    ASSERT_TRUE(search.load(p.fen, p.moves)) << p.fen;
    search.go_depth(4);
    EXPECT_NE(search.host.best, "0000") << p.fen;
    EXPECT_EQ(search.host.diagnostics, "") << p.fen;
  }
}

}  // namespace
