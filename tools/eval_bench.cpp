// Evaluation benchmark: evaluations per second of evaluate_position over a
// fixed set of positions. Usage: zelkor-eval-bench [millions of evaluations, default 20]
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/fen.h"
#include "board/masks.h"
#include "eval/evaluate.h"

namespace {

// Times evaluate_position over positions that are parsed once, before the clock starts, so parsing
// stays out of the measured time. main divides the requested total evenly over the snapshots and
// runs each snapshot's share back to back. The scores add up to a checksum, which is printed
// together with the rate.
const char* const kPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2Q1RK1 w - - 0 10",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "2kr3r/ppp2ppp/2n5/8/8/2N5/PPP2PPP/2KR3R w - - 0 1",
    "r1b1k2r/ppq2ppp/2n1pn2/3p4/1bPP4/2N1PN2/PPQB1PPP/R3KB1R w KQkq - 0 1",
    "8/2p2pk1/6p1/1P6/8/6P1/5PK1/8 w - - 0 1",
    "4k3/pp4pp/2p5/2p5/8/1P3PP1/P1P2P2/4K3 w - - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "3rk3/3p4/8/3R4/8/3r4/8/3RK3 w - - 0 1",
};
constexpr int kCount = sizeof kPositions / sizeof kPositions[0];

void load(Position& pos, const char* fen) {
  read_fen(pos, std::string("position fen ") + fen);
  pos.recount_material();
}

Position snapshots[kCount];

}  // namespace

int main(int argc, char** argv) {
  const long millions = argc > 1 ? std::atol(argv[1]) : 20;
  // A missing, zero, negative or non-numeric argument ends up as 20 million. With the ten
  // positions above, that gives 20 * 1000000 / 10 = 2000000 calls for each.
  const long per_position = (millions > 0 ? millions : 20) * 1000000 / kCount;
  for (int i = 0; i < kCount; ++i) load(snapshots[i], kPositions[i]);

  long long checksum = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kCount; ++i) {
    const Position& position = snapshots[i];
    for (long n = 0; n < per_position; ++n) {
      // Forget what is known about the position so every call evaluates afresh.
      asm volatile("" ::: "memory");
      // The sum is printed at the end, so the compiler cannot discard the results as unused.
      checksum += evaluate_position(position);
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Multiplies the share back up, so the rate rests on the calls actually made.
  const double evaluations = static_cast<double>(per_position) * kCount;

  std::printf("positions: %d, evaluations: %.0f, seconds: %.3f, checksum: %lld\n", kCount, evaluations, seconds,
              checksum);
  std::printf("evaluations per second: %.0f\n", evaluations / seconds);
  return 0;
}
