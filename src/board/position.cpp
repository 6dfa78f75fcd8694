// Whole-record operations, each derived from the record's one field list.
#include "board/position.h"

#include <bit>
#include <cstring>

#include "board/params.h"

// Clears, compares and validates the position record, and rebuilds its material sums from the
// piece sets. Clearing and comparing expand the same field lists that declare the record, so a
// field added there is covered by both. The undo stack is in neither list, so it is neither
// cleared nor compared.
void clear_bitboard(Bitboard& b) {
#define ZELKOR_CLEAR(type, name, text) b.name = 0;
#define ZELKOR_CLEAR_PAIR(type, white, black, size, white_text, black_text) \
  std::memset(b.white, 0, sizeof b.white);                                  \
  std::memset(b.black, 0, sizeof b.black);
  ZELKOR_POSITION_ARRAYS(ZELKOR_CLEAR_PAIR)
  ZELKOR_POSITION_VALUES(ZELKOR_CLEAR)
#undef ZELKOR_CLEAR
#undef ZELKOR_CLEAR_PAIR
}

std::vector<std::string> position_mismatches(const Bitboard& t, const Bitboard& b) {
  std::vector<std::string> out;
#define ZELKOR_MISMATCH(type, name, text) \
  if (t.name != b.name) out.push_back(text);
#define ZELKOR_MISMATCH_PAIR(type, white, black, size, white_text, black_text)                \
  for (int i = 0; i < size; ++i) {                                                            \
    if (t.white[i] != b.white[i]) out.push_back(std::string(white_text) + std::to_string(i)); \
    if (t.black[i] != b.black[i]) out.push_back(std::string(black_text) + std::to_string(i)); \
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
  for (int c = PAWN; c <= KING; ++c) {
    if (b.white_piece[c] & white || b.black_piece[c] & black) return false;  // a square in two sets
    white |= b.white_piece[c];
    black |= b.black_piece[c];
  }
  // Slot 0 must stay empty: a make without a victim still XORs into that slot, with a zero mask.
  if (white != b.all_white_piece || black != b.all_black_piece || (white & black) || b.all_piece != (white | black) ||
      b.white_piece[NO_PIECE] || b.black_piece[NO_PIECE])
    return false;
  for (int s = 0; s < 64; ++s) {
    const u8 w = b.white_name_from_coord[s], k = b.black_name_from_coord[s];
    // Must precede the lookups below, since the code indexes a seven-entry array.
    if (w > KING || k > KING) return false;
    // A code is present exactly where the colour has a bit, and that bit lies in the set the code
    // names.
    if ((w != NO_PIECE) != (((white >> s) & 1) != 0) || (w && !((b.white_piece[w] >> s) & 1))) return false;
    if ((k != NO_PIECE) != (((black >> s) & 1) != 0) || (k && !((b.black_piece[k] >> s) & 1))) return false;
  }
  return true;
}

void Position::recount_material() {
  const auto sum = [](const u64* pieces) {
    i32 total = 0;
    // Stops before the king, whose value is 0. A full starting side gives 800 + 800 + 800 + 1200 +
    // 1200 = 4800.
    for (int code = PAWN; code <= QUEEN; ++code)
      total += material_value[code] * static_cast<i32>(std::popcount(pieces[code]));
    return static_cast<u16>(total);
  };
  b_.value_white_material = sum(b_.white_piece);
  b_.value_black_material = sum(b_.black_piece);
}
