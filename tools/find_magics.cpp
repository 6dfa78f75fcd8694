// Finds the bishop multipliers of src/movegen/magics.cpp and prints them as
// its initializer: for each square, a sparse random 64-bit word that
// sends every set of pieces on the square's blocking squares to an index of
// its own, or shared only with sets of the same attack set. The generator's
// seed is fixed, so every run prints the same words.
#include <bit>
#include <cstdio>
#include <vector>

#include "board/types.h"

namespace {

// The squares a slider on s attacks with the pieces of occupied in the way;
// with blocking, each ray's squares but its last instead.
u64 walk(int s, u64 occupied, const int (&steps)[4][2], bool blocking) {
  u64 set = 0;
  for (const auto& step : steps)
    for (int f = s % 8 + step[0], r = s / 8 + step[1]; f >= 0 && f < 8 && r >= 0 && r < 8; f += step[0], r += step[1]) {
      const bool last = f + step[0] < 0 || f + step[0] > 7 || r + step[1] < 0 || r + step[1] > 7;
      if (blocking && last) break;
      set |= u64{1} << (8 * r + f);
      if ((occupied >> (8 * r + f)) & 1) break;
    }
  return set;
}

u64 state = 0x9e3779b97f4a7c15ULL;
u64 random_word() {
  state ^= state >> 12;
  state ^= state << 25;
  state ^= state >> 27;
  return state * 2685821657736338717ULL;
}

u64 find(int s, const int (&steps)[4][2]) {
  const u64 mask = walk(s, 0, steps, true);
  const int bits = std::popcount(mask);
  std::vector<u64> sets, answers;
  u64 occupied = 0;
  do {
    sets.push_back(occupied);
    answers.push_back(walk(s, occupied, steps, false));
    occupied = (occupied - mask) & mask;
  } while (occupied);
  std::vector<u64> entry(std::size_t{1} << bits);
  std::vector<int> filled_by(entry.size(), 0);
  for (int trial = 1;; ++trial) {
    const u64 multiplier = random_word() & random_word() & random_word();
    // Too few bits in the top byte rarely spread the sets: skip the trial.
    if (std::popcount((mask * multiplier) >> 56) < 6) continue;
    bool fits = true;
    for (std::size_t i = 0; i < sets.size() && fits; ++i) {
      const u64 index = (sets[i] * multiplier) >> (64 - bits);
      if (filled_by[index] != trial) {
        filled_by[index] = trial;
        entry[index] = answers[i];
      } else {
        fits = entry[index] == answers[i];
      }
    }
    if (fits) return multiplier;
  }
}

void print(const char* name, const int (&steps)[4][2]) {
  std::printf("constexpr u64 %s[64] = {\n", name);
  for (int s = 0; s < 64; ++s)
    std::printf("%s0x%016llxULL,%s", s % 4 == 0 ? "    " : " ", static_cast<unsigned long long>(find(s, steps)),
                s % 4 == 3 ? "\n" : "");
  std::printf("};\n");
}

}  // namespace

int main() {
  constexpr int diagonal[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  print("bishop_multipliers", diagonal);
}
