// The piece keys of a fresh process's key sequence: the first and the second
// key set are pinned, and every build must produce them.
#include <gtest/gtest.h>

#include "board/keys.h"

namespace {

struct Checksum {
  u64 xor_all = 0, sum_all = 0;
  bool code_zero_rows_empty = true;
};

Checksum checksum_of_keys() {
  Checksum c;
  for (int colour = 0; colour < 2; ++colour) {
    for (int square = 0; square < 64; ++square) c.code_zero_rows_empty &= piece_keys[colour][0][square] == 0;
    for (int piece = 1; piece <= 6; ++piece)
      for (int square = 0; square < 64; ++square) {
        c.xor_all ^= piece_keys[colour][piece][square];
        c.sum_all += piece_keys[colour][piece][square];
      }
  }
  return c;
}

}  // namespace

TEST(KeyGeneration, FirstAndSecondKeySetsArePinned) {
  restart_key_sequence();  // as in a fresh process
  init_zobrist_keys();
  EXPECT_EQ(piece_keys[0][1][0], 0x1e27d5097a684567ULL);  // first five draws
  const Checksum first = checksum_of_keys();
  EXPECT_EQ(first.xor_all, 0xf9812897df13ae76ULL);
  EXPECT_EQ(first.sum_all, 0xca685c0386c4de00ULL);
  EXPECT_TRUE(first.code_zero_rows_empty);

  init_zobrist_keys();  // continues the sequence
  const Checksum second = checksum_of_keys();
  EXPECT_EQ(second.xor_all, 0x71dbf15cdfc4cacbULL);
  EXPECT_EQ(second.sum_all, 0x8f6ab710afe95337ULL);
  EXPECT_TRUE(second.code_zero_rows_empty);
}
