// Whole-record operations, each derived from the record's one field list.
#include "board/position.h"

#include <bit>
#include <cstring>

// Clears, copies, compares and reports on position records by expanding the header's two field
// lists, each time with macros defined just before and undefined after. A field added to a list
// therefore joins all four operations without an edit here. The scratch word is outside the lists
// and only the clear touches it; the undo stack is left alone throughout. The consistency check
// and the material recount instead name their fields directly and take the per-piece sets as the
// reference for the rest.
void clear_bitboard(Bitboard& b) {
#define ZELKOR_CLEAR(type, name) b.name = 0;
#define ZELKOR_CLEAR_PAIR(type, white, black, size, index) \
  std::memset(b.white, 0, sizeof b.white);                 \
  std::memset(b.black, 0, sizeof b.black);
  ZELKOR_POSITION_ARRAYS(ZELKOR_CLEAR_PAIR)
  ZELKOR_POSITION_VALUES(ZELKOR_CLEAR)
#undef ZELKOR_CLEAR
#undef ZELKOR_CLEAR_PAIR
  b.saved_enemy_piece = 0;
}

void copy_bitboard(Bitboard& d, const Bitboard& s) {
#define ZELKOR_COPY(type, name) d.name = s.name;
#define ZELKOR_COPY_PAIR(type, white, black, size, index) \
  std::memcpy(d.white, s.white, sizeof d.white);          \
  std::memcpy(d.black, s.black, sizeof d.black);
  ZELKOR_POSITION_ARRAYS(ZELKOR_COPY_PAIR)
  ZELKOR_POSITION_VALUES(ZELKOR_COPY)
#undef ZELKOR_COPY
#undef ZELKOR_COPY_PAIR
}

bool same_position(const Bitboard& a, const Bitboard& b) {
  bool same = true;
#define ZELKOR_SAME(type, name) same = same && a.name == b.name;
// The members are true arrays, so sizeof covers all entries; their unsigned integer elements have
// no padding, which makes a byte comparison exact.
#define ZELKOR_SAME_PAIR(type, white, black, size, index) \
  same = same && !std::memcmp(a.white, b.white, sizeof a.white) && !std::memcmp(a.black, b.black, sizeof a.black);
  ZELKOR_POSITION_ARRAYS(ZELKOR_SAME_PAIR)
  ZELKOR_POSITION_VALUES(ZELKOR_SAME)
#undef ZELKOR_SAME
#undef ZELKOR_SAME_PAIR
  return same;
}

std::vector<std::string> position_mismatches(const Bitboard& t, const Bitboard& b) {
  std::vector<std::string> out;
  // The key's line has two blanks before the live name.
#define ZELKOR_MISMATCH(type, name)                                                                        \
  if (t.name != b.name)                                                                                    \
    out.push_back(std::string("white test_" #name " !=") + (std::strcmp(#name, "hash_key") ? " " : "  ") + \
                  "bitboard->" #name);
// The loop index follows the bracketed letter: a difference in entry 3 of white_piece gives "white
// test_white_piece[n] = bitboard->white_piece[n]3". The leading "white" is literal text, so black
// fields carry it too.
#define ZELKOR_MISMATCH_PAIR(type, white, black, size, index)                                                  \
  for (int i = 0; i < size; ++i) {                                                                             \
    if (t.white[i] != b.white[i])                                                                              \
      out.push_back("white test_" #white "[" index "] = bitboard->" #white "[" index "]" + std::to_string(i)); \
    if (t.black[i] != b.black[i])                                                                              \
      out.push_back("white test_" #black "[" index "] = bitboard->" #black "[" index "]" + std::to_string(i)); \
  }
  ZELKOR_POSITION_VALUES(ZELKOR_MISMATCH)
  ZELKOR_POSITION_ARRAYS(ZELKOR_MISMATCH_PAIR)
#undef ZELKOR_MISMATCH
#undef ZELKOR_MISMATCH_PAIR
  return out;
}

std::vector<std::string> position_mismatches(const Position& saved, const Position& live) {
  return position_mismatches(saved.record(), live.record());
}

bool is_consistent(const Bitboard& b) {
  u64 white = 0, black = 0;
  // Starts at PAWN because code 0 means no piece; its two sets must be empty and are tested below.
  for (int c = PAWN; c <= KING; ++c) {
    if (b.white_piece[c] & white || b.black_piece[c] & black) return false;  // a square in two sets
    white |= b.white_piece[c];
    black |= b.black_piece[c];
  }
  if (white != b.all_white_piece || black != b.all_black_piece || (white & black) || b.all_piece != (white | black) ||
      b.white_piece[NO_PIECE] || b.black_piece[NO_PIECE])
    return false;
  for (int s = 0; s < 64; ++s) {
    const u8 w = b.white_name_from_coord[s], k = b.black_name_from_coord[s];
    // Must come before the next two tests, which use the codes as indices into seven-entry arrays.
    if (w > KING || k > KING) return false;
    // A code must be present exactly when the colour holds the square, and its own set must have
    // the bit. A white knight on g1 (square 6, code 2) needs bit 6 in both white and
    // white_piece[2].
    if ((w != NO_PIECE) != (((white >> s) & 1) != 0) || (w && !((b.white_piece[w] >> s) & 1))) return false;
    if ((k != NO_PIECE) != (((black >> s) & 1) != 0) || (k && !((b.black_piece[k] >> s) & 1))) return false;
  }
  return true;
}

// Only the two sums change, so the piece sets must already be right. The initial array gives 800 +
// 800 + 800 + 1200 + 1200 = 4800 a side.
void Position::recount_material() {
  const auto sum = [](const u64* pieces) {
    i32 total = 0;
    for (int code = PAWN; code <= QUEEN; ++code)
      total += material_value[code] * static_cast<i32>(std::popcount(pieces[code]));
    return static_cast<u16>(total);
  };
  b_.value_white_material = sum(b_.white_piece);
  b_.value_black_material = sum(b_.black_piece);
}
