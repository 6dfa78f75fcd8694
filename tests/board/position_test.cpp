// The self-check's mismatch lines, derived from the record's field list: a
// value field, the key (two blanks), and array entries with their index, in
// list order. These texts are fixed output; a renamed field must not change them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/board_support.h"
#include "board/position.h"

using namespace test_support;

namespace {

TEST(PositionMismatches, NameEachDifferingFieldInListOrder) {
  const Position saved = with_material("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  Position live = saved;
  Bitboard& b = live.record();
  b.black_name_from_coord[63] = 0;
  b.white_piece[3] ^= 1;
  b.hash_key ^= 1;
  b.all_piece ^= 1;
  b.castling_q = 0;
  b.value_black_material = 7;
  const std::vector<std::string> want = {
      "white test_all_piece != bitboard->all_piece",
      "white test_castling_q != bitboard->castling_q",
      "white test_hash_key !=  bitboard->hash_key",
      "white test_value_black_material != bitboard->value_black_material",
      "white test_white_piece[n] = bitboard->white_piece[n]3",
      "white test_black_name_from_coord[k] = bitboard->black_name_from_coord[k]63",
  };
  EXPECT_EQ(position_mismatches(saved, live), want);
  EXPECT_TRUE(position_mismatches(saved, saved).empty());
}

}  // namespace
