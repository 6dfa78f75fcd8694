// The clock reserve in a long sudden-death game: moves that each take their
// whole deadline plus the delay of a busy machine still do not run out early.
#include <gtest/gtest.h>

#include <string>

#include "uci/go.h"

namespace {

// Moves played from `start_ms` with no increment, each spending its whole
// wall-clock deadline plus `delay_ms` outside the engine, before the clock
// the interface sends goes below zero.
int moves_before_the_flag(int start_ms, double delay_ms) {
  double clock_ms = start_ms;
  int moves = 0;
  while (moves < 1000) {
    const int sent = static_cast<int>(clock_ms);
    const std::string line = "go wtime " + std::to_string(sent) + " btime " + std::to_string(sent);
    GoParams p;
    reset_go_params(p);
    parse_go_parameters(line, p);
    const SearchLimits limits = compute_time_budget(p, WHITE, static_cast<u16>(2 * moves));
    clock_ms -= 1000 * limits.deadline.value() + delay_ms;
    if (clock_ms < 0) break;
    ++moves;
  }
  return moves;
}

}  // namespace

// A 1 s + 0 game under load: a few ms of pipes and scheduling per move, even
// when a move gets only its first iteration. With a 50 ms reserve the clock
// fell at move 44 (at move 100 in a real game, whose moves rarely take their
// whole deadline); the reserve carries 50 more moves at 3 ms.
TEST(ClockReserve, SuddenDeathOutlastsTheDelaysOfABusyMachine) {
  EXPECT_GE(moves_before_the_flag(1000, 3.0), 60);
  EXPECT_GE(moves_before_the_flag(1000, 2.0), 90);
  // Once the clock is at the reserve, only the delays spend it.
  EXPECT_GE(moves_before_the_flag(static_cast<int>(1000 * uci_params::CLOCK_RESERVE), 3.0), 49);
}
