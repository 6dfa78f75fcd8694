// The bit walks and gathers the tables build on: every square of a set once,
// lowest first, and a file's squares as a byte whatever the other files hold.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "board/masks.h"

namespace {

TEST(ForEachSquare, VisitsEverySquareOnceLowestFirst) {
  std::mt19937_64 random(20261225);
  for (const u64 set : {u64{0}, u64{1}, u64{1} << 31, u64{1} << 32, u64{1} << 63, ~u64{0}, random(), random()}) {
    std::vector<int> seen;
    for_each_square(set, [&](int s) { seen.push_back(s); });
    std::vector<int> expected;
    for (int s = 0; s < 64; ++s)
      if (set >> s & 1) expected.push_back(s);
    EXPECT_EQ(seen, expected) << set;
  }
}

TEST(FileByte, GathersEachFileWhateverTheOtherFilesHold) {
  std::mt19937_64 random(20261225);
  for (int file = 0; file < 8; ++file)
    for (u32 byte = 0; byte < 256; ++byte) {
      u64 set = random() & ~(FILE_A_SQUARES << file);
      for (int rank = 0; rank < 8; ++rank)
        if (byte >> rank & 1) set |= u64{1} << (8 * rank + file);
      ASSERT_EQ(file_byte(set, file), byte) << file << " " << set;
    }
}

}  // namespace
