// The bit gathers behind the file and rank tables: a file's squares as a
// byte, whatever the other files hold.
#include <gtest/gtest.h>

#include <random>

#include "board/masks.h"

namespace {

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
