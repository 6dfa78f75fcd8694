// The quiescence's stand-pat score against a full recount (material from the
// piece sets plus evaluate_position) at every quiescence node of searches.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../support/search_support.h"

namespace {

int nodes_seen = 0;
int mismatches = 0;

void check_stand_pat(const Position& pos, i32 stand_pat) {
  ++nodes_seen;
  if (stand_pat != test_support::recounted_static_score(pos)) ++mismatches;
}

TEST(StandPat, EqualsTheRecountedStaticScoreAtEveryQuiescenceNode) {
  Engine engine;  // the first position command sets up the keys and the table
  const char* positions[] = {
      "position startpos moves e2e4 d7d5 e4d5 d8d5 b1c3",
      "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "position fen r3k2r/1P6/8/8/8/8/6p1/R3K2R b KQkq - 0 1",
      "position fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5c6 d7c6 e1g1 f7f6 d2d4 e5d4",
  };
  quiesce_observer = check_stand_pat;
  for (const char* position : positions) {
    engine.run_line(position);
    engine.table().clear_hash();
    testing::internal::CaptureStdout();
    engine.run_line("go depth 4");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("bestmove"), std::string::npos) << position;
  }
  quiesce_observer = nullptr;
  EXPECT_GT(nodes_seen, 1000);
  EXPECT_EQ(mismatches, 0) << "of " << nodes_seen << " quiescence nodes";
}

}  // namespace
