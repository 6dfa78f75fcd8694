// The "go" command: keyword parsing, the illegal go, the time budget and the
// wall-clock deadline that keeps a move inside the side's clock.
#include "uci/go.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "child_process.h"
#include "search/context.h"
#include "uci/clock.h"
#include "uci/engine.h"

namespace {

GoParams parsed(const std::string& line) {
  GoParams p;
  reset_go_params(p);
  parse_go_parameters(line, p);
  return p;
}

constexpr double NOT_GIVEN = -1.0;
// No iteration limit.
constexpr std::optional<double> NONE = std::nullopt;

SearchLimits limits_of(const std::string& line, Side side, u16 half_moves) {
  return compute_time_budget(parsed(line), side, half_moves);
}

}  // namespace

TEST(ParseGoParameters, FirstOccurrenceOffsetsAndMarkers) {
  const struct {
    const char* line;
    double wtime, btime, winc, binc;
    int depth;
    double movetime;
    bool infinite;
  } cases[] = {
      {"go", -1, -1, 0, 0, 255, -1, false},
      {"go depth 7", -1, -1, 0, 0, 7, -1, false},
      {"go depth 300", -1, -1, 0, 0, 44, -1, false},  // low 8 bits
      {"go depth 256", -1, -1, 0, 0, 0, -1, false},
      {"go depth -1", -1, -1, 0, 0, 255, -1, false},  // reads as the marker
      {"go depth  5", -1, -1, 0, 0, 5, -1, false},    // line-end values skip blanks
      {"go depth 12abc", -1, -1, 0, 0, 12, -1, false},
      {"go xdepth 4", -1, -1, 0, 0, 4, -1, false},  // no word boundaries
      {"go depth", -1, -1, 0, 0, 0, -1, false},     // keyword ends the line: 0
      {"go depth ", -1, -1, 0, 0, 0, -1, false},
      {"go depth5", -1, -1, 0, 0, 0, -1, false},
      {"go movetime 3000", -1, -1, 0, 0, 255, 3.0, false},
      {"go movetime 2500 wtime 100", 0.1, -1, 0, 0, 255, 2.5, false},
      {"go movetime -1000", -1, -1, 0, 0, 255, -1, false},  // equals the marker
      {"go movestogo 20", -1, -1, 0, 0, 255, -1, false},
      {"go movestogo 300", -1, -1, 0, 0, 255, -1, false},
      {"go wtime 60000 btime 50000 winc 1000 binc 2000", 60, 50, 1, 2, 255, -1, false},
      {"go binc 2000 winc 1000 btime 50000 wtime 60000", 60, 50, 1, 2, 255, -1, false},
      {"go wtime 1000 wtime 2000", 1, -1, 0, 0, 255, -1, false},  // first occurrence
      {"go wtime 1500abc btime 7", 1.5, 0.007, 0, 0, 255, -1, false},
      {"go wtime", 0, -1, 0, 0, 255, -1, false},
      {"go wtime ", 0, -1, 0, 0, 255, -1, false},      // a single blank at the end
      {"go wtime  500", 0, -1, 0, 0, 255, -1, false},  // value starts at a blank
      {"go wtime -1000", -1, -1, 0, 0, 255, -1, false},
      {"go btime 5000", -1, 5, 0, 0, 255, -1, false},
      {"go winc", -1, -1, 0, 0, 255, -1, false},
      {"go infinite", -1, -1, 0, 0, 255, -1, true},
      {"go infinitely depth 3", -1, -1, 0, 0, 3, -1, true},
      {"go ponder nodes 5000 mate 3 searchmoves e2e4", -1, -1, 0, 0, 255, -1, false},
      {"go depth 7 wtime 1000 btime 1000 movestogo 5", 1, 1, 0, 0, 7, -1, false},
  };
  for (const auto& c : cases) {
    const GoParams p = parsed(c.line);
    SCOPED_TRACE(c.line);
    EXPECT_DOUBLE_EQ(p.wtime, c.wtime);
    EXPECT_DOUBLE_EQ(p.btime, c.btime);
    EXPECT_DOUBLE_EQ(p.winc, c.winc);
    EXPECT_DOUBLE_EQ(p.binc, c.binc);
    EXPECT_EQ(p.depth, c.depth);
    EXPECT_DOUBLE_EQ(p.movetime, c.movetime);
    EXPECT_EQ(p.infinite, c.infinite);
  }
}

TEST(ParseGoParameters, ResetForgetsThePreviousGo) {
  GoParams p;
  reset_go_params(p);
  parse_go_parameters("go depth 3 wtime 100 winc 5 movetime 9 movestogo 2 infinite", p);
  reset_go_params(p);
  parse_go_parameters("go btime 10", p);
  EXPECT_EQ(p.depth, 255);
  EXPECT_EQ(p.wtime, NOT_GIVEN);
  EXPECT_EQ(p.winc, 0.0);
  EXPECT_EQ(p.movetime, NOT_GIVEN);
  EXPECT_FALSE(p.infinite);
}

// A "go" through the engine in a child, on the start position, from a
// scratch directory (the driver opens its log in the working directory).
ChildResult go_in_child(const char* line) {
  char dir[] = "/tmp/zelkor-go-XXXXXX";
  if (!mkdtemp(dir)) return {"no scratch directory", -1};
  const ChildResult result = run_in_child([&] {
    // An infinite search ends at the end of input.
    if (chdir(dir) != 0 || !std::freopen("/dev/null", "r", stdin)) std::abort();
    Engine engine;
    engine.run_line("position startpos");
    engine.run_line(line);
  });
  std::filesystem::remove_all(dir);
  return result;
}

TEST(GoCommand, NoLimitEndsTheProgram) {
  const char* illegal[] = {"go",
                           "go ponder",
                           "go nodes 5000",
                           "go mate 3",
                           "go movestogo 20",
                           "go depth 255",
                           "go depth -1",
                           "go movetime -1000",
                           "go wtime -1000 btime -1000",
                           "go winc 1000 binc 1000",
                           "goodbye"};
  for (const char* line : illegal) {
    EXPECT_FALSE(names_a_limit(parsed(line))) << line;
    const ChildResult r = go_in_child(line);
    EXPECT_EQ(r.output, "Zelkor: illegal go command. I am terminated.\n") << line;
    EXPECT_EQ(r.exit_status, 1) << line;
  }
  const char* legal[] = {"go depth 0", "go depth",   "go infinite", "go movetime 0",
                         "go wtime 0", "go btime 1", "go movetime"};
  // These search and answer: nothing but the search's own lines.
  for (const char* line : legal) {
    EXPECT_TRUE(names_a_limit(parsed(line))) << line;
    const ChildResult r = go_in_child(line);
    EXPECT_EQ(r.output.find("Zelkor:"), std::string::npos) << line;
    EXPECT_NE(r.output.find("bestmove "), std::string::npos) << line;
    EXPECT_EQ(r.exit_status, 0) << line;
  }
}

TEST(ComputeTimeBudget, RulesInOrder) {
  const struct {
    const char* line;
    Side side;
    u16 half_moves;
    int search_depth;
    std::optional<double> iteration_limit;
  } cases[] = {
      {"go depth 300", WHITE, 0, 44, NONE},
      {"go depth 60", WHITE, 0, 60, NONE},  // the driver caps it at 50
      {"go depth 0", WHITE, 0, 0, NONE},
      {"go depth", WHITE, 0, 0, NONE},
      {"go depth 7 wtime 1000 btime 1000", WHITE, 0, 7, NONE},
      {"go infinite wtime 1000", WHITE, 0, 50, NONE},
      {"go infinite movetime 1000", WHITE, 0, 50, NONE},
      {"go movetime 3000", WHITE, 0, 50, 1.0},
      {"go movetime 3000 wtime 10", BLACK, 0, 50, 1.0},
      {"go wtime 60000 btime 60000", WHITE, 40, 50, 1.0 / 3},  // divisor 60
      {"go wtime 60000 btime 60000", WHITE, 41, 50, 1.0 / 3},  // half-moves / 2 rounds down
      {"go wtime 60000 btime 60000", WHITE, 0, 50, 0.75 / 3},  // divisor 80
      {"go wtime 60000 btime 60000", WHITE, 119, 50, 60.0 / 21 / 3},
      {"go wtime 60000 btime 60000", WHITE, 120, 50, 3.0 / 3},  // divisor 20 from here on
      {"go wtime 60000 btime 60000", WHITE, 999, 50, 3.0 / 3},
      {"go wtime 60000 btime 8000 winc 500 binc 100", BLACK, 0, 50, (0.1 + 0.1) / 3},
      {"go wtime 60000 btime 8000 winc 500 binc 100", WHITE, 0, 50, (0.75 + 0.5) / 3},
      {"go btime 5000", WHITE, 0, 50, (-1.0 / 80) / 3},  // missing clock enters as -1.0
      {"go wtime 1000 btime 1000 movestogo 5", WHITE, 0, 50, 0.0125 / 3},
      {"go wtime -80000 btime 5", WHITE, 0, 50, NONE},  // t = -1.0 exactly: the marker
  };
  for (const auto& c : cases) {
    const SearchLimits b = limits_of(c.line, c.side, c.half_moves);
    SCOPED_TRACE(std::string(c.line) + " half-moves " + std::to_string(c.half_moves));
    EXPECT_EQ(b.depth, c.search_depth);
    ASSERT_EQ(b.iteration_limit.has_value(), c.iteration_limit.has_value());
    if (c.iteration_limit) {
      EXPECT_DOUBLE_EQ(*b.iteration_limit, *c.iteration_limit);
    }
  }
  // "movestogo" changes nothing.
  const SearchLimits with = limits_of("go wtime 1000 btime 1000 movestogo 5", WHITE, 10);
  const SearchLimits without = limits_of("go wtime 1000 btime 1000", WHITE, 10);
  EXPECT_EQ(with.iteration_limit, without.iteration_limit);
  EXPECT_EQ(with.deadline, without.deadline);
  // White to move with only Black's clock: t just below zero, not the marker.
  const SearchLimits b = limits_of("go btime 5000", WHITE, 0);
  ASSERT_TRUE(b.iteration_limit.has_value());
  EXPECT_LT(*b.iteration_limit, 0.0);
  EXPECT_GT(*b.iteration_limit, -0.01);
}

// D = min(20 x iteration_limit, max(0, own clock - 150 ms) / 4), at least 0, on the wall clock.
TEST(ComputeTimeBudget, DeadlineKeepsTheMoveInsideTheClock) {
  const struct {
    const char* line;
    Side side;
    u16 half_moves;
    double own_clock;
    double deadline;
  } cases[] = {
      // t = 1/80 + 1 = 1.0125: 20 x t/3 = 6.75, the clock share (1 - 0.15)/4 = 0.2125.
      {"go wtime 1000 winc 1000 btime 1000 binc 1000", WHITE, 0, 1.0, 0.2125},
      // t = 0.2/80 + 2: the increment would plan 13.3 s with 0.2 s on the clock.
      {"go wtime 200 winc 2000 btime 200 binc 2000", WHITE, 0, 0.2, 0.0125},
      {"go btime 200 binc 2000 wtime 200 winc 2000", BLACK, 7, 0.2, 0.0125},
      // t = 60/80 = 0.75: 20 x 0.25 = 5 s, under 59.95/4.
      {"go wtime 60000 btime 60000", WHITE, 0, 60.0, 5.0},
      // Divisor 20, t = 3: 20 s planned, the clock share 14.9625 s.
      {"go wtime 60000 btime 60000", WHITE, 120, 60.0, 14.9625},
      {"go wtime 60000 btime 60000", BLACK, 200, 60.0, 14.9625},
      {"go wtime 40 btime 40", WHITE, 0, 0.04, 0.0},  // under 150 ms left: no time at all
      {"go wtime 150 btime 150 winc 1000", WHITE, 0, 0.15, 0.0},
      {"go btime 5000", WHITE, 0, -1.0, 0.0},  // no own clock: no time either
  };
  for (const auto& c : cases) {
    const SearchLimits b = limits_of(c.line, c.side, c.half_moves);
    SCOPED_TRACE(c.line);
    // Clamped at 0 ("stop after depth 1"): a clock never means "no limit".
    ASSERT_TRUE(b.deadline.has_value());
    ASSERT_TRUE(b.iteration_limit.has_value());
    EXPECT_NEAR(*b.deadline, c.deadline, 1e-12);
    const double formula =
        std::min(20 * *b.iteration_limit, std::max(0.0, c.own_clock - uci_params::CLOCK_RESERVE) / 4);
    EXPECT_NEAR(*b.deadline, std::max(0.0, formula), 1e-12);
    if (c.own_clock > 0) {
      EXPECT_LT(*b.deadline, c.own_clock);
    }
  }
}

TEST(ComputeTimeBudget, MoveTimeIsTheDeadlineAndDepthOrInfiniteHaveNone) {
  EXPECT_DOUBLE_EQ(limits_of("go movetime 3000", WHITE, 0).deadline.value(), 3.0);
  EXPECT_DOUBLE_EQ(limits_of("go movetime 250 wtime 100000", BLACK, 0).deadline.value(), 0.25);
  EXPECT_FALSE(limits_of("go depth 7 wtime 1000 btime 1000", WHITE, 0).deadline.has_value());
  EXPECT_FALSE(limits_of("go depth 5", WHITE, 0).deadline.has_value());
  EXPECT_FALSE(limits_of("go infinite btime 100", BLACK, 0).deadline.has_value());
}

// The clocks are 64-bit in every build: readings past 2^32 microseconds
// (71 minutes) still give the right differences.
TEST(SearchClock, SixtyFourBitReadingsAndTheFloor) {
  static_assert(sizeof(SearchClock::start) == 8 && sizeof(SearchClock::now) == 8);
  EXPECT_DOUBLE_EQ((SearchClock{0, 5000000000LL}.elapsed_seconds()), 5000.0);
  EXPECT_DOUBLE_EQ((SearchClock{4294967000LL, 4294967296LL + 2500000}.elapsed_seconds()), 2.500296);
  EXPECT_DOUBLE_EQ((SearchClock{100, 100}.elapsed_seconds()), 0.01);
  EXPECT_DOUBLE_EQ((SearchClock{100, 5000}.elapsed_seconds()), 0.01);
  EXPECT_DOUBLE_EQ((SearchClock{5000, 100}.elapsed_seconds()), 0.01);

  // Processor time advances with work; the wall clock with waiting too.
  const i64 cpu = processor_time_us(), wall = wall_time_us();
  volatile u64 sink = 0;
  while (processor_time_us() - cpu < 20000) sink = sink + 1;
  // The two clocks are read one after the other: allow a millisecond.
  EXPECT_GE(wall_time_us() - wall, 19000);
  const SearchClock c{cpu, processor_time_us()};
  // 32-bit x86 computes in extended precision: allow the last bit.
  EXPECT_GE(c.elapsed_seconds(), 0.02 - 1e-12);
}
