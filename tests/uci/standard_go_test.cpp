// The standard mode's "go": every word given counts as given, whatever its
// value, and the limits the search gets from it.
#include <gtest/gtest.h>

#include <string>

#include "search/params.h"
#include "uci/go.h"

namespace {

TEST(StandardGo, WordsAndValues) {
  const StandardGo g = read_standard_go("go\twtime -1000  btime 99999999999 winc 0 movestogo 1 depth -1");
  EXPECT_EQ(g.wtime, -1000);
  EXPECT_EQ(g.btime, INT32_MAX);  // beyond 32 bits: clamped
  EXPECT_EQ(g.winc, 0);
  EXPECT_EQ(g.movestogo, 1);
  EXPECT_EQ(g.depth, -1);
  EXPECT_EQ(g.complaint, "");

  const StandardGo s = read_standard_go("go searchmoves e2e4 d2d4 depth 3 ponder");
  EXPECT_TRUE(s.searchmoves);
  EXPECT_EQ(s.root_moves, (std::vector<std::string>{"e2e4", "d2d4"}));
  EXPECT_EQ(s.depth, 3);
  EXPECT_TRUE(s.ponder);

  const StandardGo bad = read_standard_go("go depth x nodes 12abc frob movetime");
  EXPECT_FALSE(bad.depth);
  EXPECT_FALSE(bad.nodes);
  EXPECT_EQ(bad.complaint,
            "go: ignored depth 'x', not a whole number, nodes '12abc', not a whole number, 'frob', movetime without "
            "its number");
}

TEST(StandardGo, Limits) {
  const struct {
    const char* line;
    int depth;
    u64 nodes;
    bool until_stop;
    double deadline;  // -1: none
    bool soft_rule;
    const char* note;
  } cases[] = {
      {"go depth 0", 1, 0, false, -1, true, ""},
      {"go depth -5", 1, 0, false, -1, true, ""},
      {"go depth 99999999999", search_params::MAX_ITERATIONS, 0, false, -1, true, ""},
      {"go mate 2", 5, 0, false, -1, true, ""},
      {"go mate 0", 1, 0, false, -1, true, ""},
      {"go mate -7", 1, 0, false, -1, true, ""},
      {"go mate 30", search_params::MAX_ITERATIONS, 0, false, -1, true, ""},
      {"go nodes 5000", search_params::MAX_ITERATIONS, 5000, false, -1, true, ""},
      {"go nodes -3", search_params::MAX_ITERATIONS, 1, false, -1, true, ""},
      {"go infinite", search_params::MAX_ITERATIONS, 0, true, -1, true, ""},
      {"go", search_params::MAX_ITERATIONS, 0, true, -1, true, ""},
      {"go movestogo 1", search_params::MAX_ITERATIONS, 0, true, -1, true,
       "go: movestogo and the increments alone are no limit: searching until stop"},
      {"go winc 1000 binc 1000", search_params::MAX_ITERATIONS, 0, true, -1, true,
       "go: movestogo and the increments alone are no limit: searching until stop"},
      {"go btime 5000", search_params::MAX_ITERATIONS, 0, false, 0, true,
       "go: no wtime for the side to move: answering at once"},
      // A zero or negative clock: no time left, an answer at once.
      {"go wtime -1000 btime -1000", search_params::MAX_ITERATIONS, 0, false, 0, true, ""},
      {"go wtime 0 btime 0 movestogo 1", search_params::MAX_ITERATIONS, 0, false, 0, true, ""},
      // "Search exactly x mseconds", less a reserve: no iteration rule.
      {"go movetime 3000", search_params::MAX_ITERATIONS, 0, false, 2.85, false, ""},
      {"go movetime 100", search_params::MAX_ITERATIONS, 0, false, 0.09, false, ""},
      {"go movetime -5", search_params::MAX_ITERATIONS, 0, false, 0, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::string note;
    const SearchLimits l = standard_limits(read_standard_go(c.line), WHITE, 0, 0, note);
    EXPECT_EQ(l.depth, c.depth);
    EXPECT_EQ(l.node_limit, c.nodes);
    EXPECT_EQ(l.stop_at_end_of_input, c.until_stop);
    if (c.deadline < 0)
      EXPECT_FALSE(l.deadline);
    else {
      ASSERT_TRUE(l.deadline);
      EXPECT_NEAR(*l.deadline, c.deadline, 1e-9);
    }
    EXPECT_EQ(l.soft_time_rule, c.soft_rule);
    EXPECT_EQ(note, c.note);
  }
}

// The clock rule is the default mode's; movestogo may shorten its horizon.
TEST(StandardGo, ClocksAsTheDefaultRuleReadsThem) {
  std::string note;
  const SearchLimits a = standard_limits(read_standard_go("go wtime 60000 btime 60000 winc 1000"), WHITE, 0, 0, note);
  ASSERT_TRUE(a.iteration_limit && a.deadline);
  EXPECT_NEAR(*a.iteration_limit, (60.0 / 80 + 1.0) / 3, 1e-9);
  const SearchLimits b = standard_limits(read_standard_go("go wtime 60000 btime 60000 movestogo 4"), WHITE, 0, 0, note);
  ASSERT_TRUE(b.iteration_limit);
  EXPECT_NEAR(*b.iteration_limit, 60.0 / 5 / 3, 1e-9);
  EXPECT_NEAR(*b.deadline, (60.0 - 0.15) / 4, 1e-9);
  // A movestogo beyond the horizon leaves it alone, up to the clamped 32-bit
  // value (one more would overflow).
  const SearchLimits far =
      standard_limits(read_standard_go("go wtime 60000 btime 60000 movestogo 99999999999"), WHITE, 0, 0, note);
  ASSERT_TRUE(far.iteration_limit);
  EXPECT_NEAR(*far.iteration_limit, 60.0 / 80 / 3, 1e-9);
  const SearchLimits p = standard_limits(read_standard_go("go ponder wtime 60000 btime 60000"), BLACK, 0, 0, note);
  EXPECT_TRUE(p.ponder);
  EXPECT_FALSE(p.stop_at_end_of_input);
  // From the ponderhit, the move's share of the clock: 60 s over 80 moves.
  ASSERT_TRUE(p.ponderhit_deadline);
  EXPECT_NEAR(*p.ponderhit_deadline, 60.0 / 80, 1e-9);
}

}  // namespace
