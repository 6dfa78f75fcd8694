// The key generator against the C library's rand() where that is the GNU C
// library's generator, and its first outputs pinned for every other build.
#include "board/key_random.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(KeyRandom, FirstOutputsArePinned) {
  KeyRandom random;
  for (const u32 expected : {1804289383u, 846930886u, 1681692777u, 1714636915u, 1957747793u})
    EXPECT_EQ(random.next(), expected);
}

TEST(KeyRandom, FollowsTheCLibraryGenerator) {
#ifndef __GLIBC__
  GTEST_SKIP() << "rand() here is not the GNU C library's generator";
#else
  // Seed 1 is the unseeded state; 0 is taken as 1; the others give their own sequences.
  for (const u32 seed : {1u, 0u, 2u, 20261225u, 2147483646u, 4294967295u}) {
    std::srand(seed);
    KeyRandom random;
    random.seed(seed);
    for (int i = 0; i < 5000; ++i)
      ASSERT_EQ(random.next(), static_cast<u32>(std::rand())) << "seed " << seed << ", value " << i;
  }
  std::srand(1);
#endif
}
