// The wall-clock deadline in searches that seldom reach their horizon, where
// most lines end in mates, repetitions and table cut-offs.
#include <gtest/gtest.h>

#include <string>

#include "../support/search_support.h"

namespace {

using namespace search_test;

constexpr const char* kQueens = "4k3/8/8/8/8/8/8/QQQQK3 w - - 0 1";
// Where a game lost on time (below): Black's queen mates in 14.
constexpr const char* kEnding = "8/8/8/2R5/8/3r4/3k1K2/2q5 w - - 0 75";

class DeadlineNodes : public SearchFixture {};

// A deadline long past is read every deadline_interval nodes, horizon nodes
// or not: here a depth-6 search makes about five moves per horizon node.
TEST_F(DeadlineNodes, InteriorNodesCountTowardsTheDeadline) {
  load(kQueens);
  search_node(-INFINITE_SCORE, INFINITE_SCORE, 6, 0, true);
  const u64 all_nodes = ctx().control.nodes;
  ASSERT_LT(ctx().control.poll_count, 10000);  // never polled: the horizon count stands
  ASSERT_GT(all_nodes, 20000u);

  load(kQueens);
  ctx().control.deadline_us = 1;
  ctx().control.deadline_interval = 10000;
  search_node(-INFINITE_SCORE, INFINITE_SCORE, 6, 0, true);
  EXPECT_EQ(ctx().control.stop, 1);
  EXPECT_LT(ctx().control.nodes, all_nodes / 2);
}

// A 2 s + 1 s game lost on time here: with 4.2 s left the move's deadline was
// a second, its iterations reached few horizon nodes, and the search ran 8 s,
// until the 50001st horizon node polled the hard limit. The driver answers at
// the deadline.
TEST_F(DeadlineNodes, TheDriverKeepsADeadlineOfASecond) {
  load(kEnding);
  SearchLimits limits;  // no soft or hard stop within the test
  limits.depth = 50;
  limits.iteration_limit = 100.0;
  limits.deadline = 1.0;
  TestHost& host = search().host;
  const i64 start = host.wall_time_us();
  limits.arrived_us = start;
  iterative_deepening(ctx(), limits);
  const double seconds = static_cast<double>(host.wall_time_us() - start) / 1e6;

  EXPECT_NE(host.best, "0000");
  EXPECT_GE(seconds, 1.0);
  EXPECT_LT(seconds, 1.5) << host.iterations.size() << " iterations";
}

}  // namespace
