// The position record, its undo stack, and the Position object through which
// the layers above read it.
#pragma once

#include <cassert>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "board/masks.h"
#include "board/side.h"
#include "board/types.h"

// The side to move, en passant and castling bytes as make saves them for
// unmake: adjacent in the record and in this order, so one word copies them.
// VALUE(type, name, text): each field with the line the self-check writes
// when the field differs from the saved record.
#define ZELKOR_UNDO_VALUES(VALUE)                                                                \
  VALUE(u8, colour_move, "white test_colour_move != bitboard->colour_move")                      \
  VALUE(u8, taking_passage_yes, "white test_taking_passage_yes != bitboard->taking_passage_yes") \
  VALUE(u8, taking_passage_x, "white test_taking_passage_x != bitboard->taking_passage_x")       \
  VALUE(u8, taking_passage_y, "white test_taking_passage_y != bitboard->taking_passage_y")       \
  VALUE(u8, castling_Q, "white test_castling_Q != bitboard->castling_Q")                         \
  VALUE(u8, castling_K, "white test_castling_K != bitboard->castling_K")                         \
  VALUE(u8, castling_q, "white test_castling_q != bitboard->castling_q")                         \
  VALUE(u8, castling_k, "white test_castling_k != bitboard->castling_k")

// The record's fields in one list, in the order the self-check compares them:
// VALUE(type, name, text) for a single value, ARRAY(type, white name, black
// name, size, white text, black text) for a pair of colour arrays compared
// entry by entry, each text followed by the entry's index. Clear, compare
// and the mismatch texts are all derived from it.
#define ZELKOR_POSITION_VALUES(VALUE)                                                                   \
  VALUE(u64, all_piece, "white test_all_piece != bitboard->all_piece")                                  \
  VALUE(u64, all_white_piece, "white test_all_white_piece != bitboard->all_white_piece")                \
  VALUE(u64, all_black_piece, "white test_all_black_piece != bitboard->all_black_piece")                \
  ZELKOR_UNDO_VALUES(VALUE)                                                                             \
  VALUE(u64, hash_key, "white test_hash_key !=  bitboard->hash_key")                                    \
  VALUE(u16, value_white_material, "white test_value_white_material != bitboard->value_white_material") \
  VALUE(u16, value_black_material, "white test_value_black_material != bitboard->value_black_material")

#define ZELKOR_POSITION_ARRAYS(ARRAY)                                                             \
  ARRAY(u64, white_piece, black_piece, 7, "white test_white_piece[n] = bitboard->white_piece[n]", \
        "white test_black_piece[n] = bitboard->black_piece[n]")                                   \
  ARRAY(u8, white_name_from_coord, black_name_from_coord, 64,                                     \
        "white test_white_name_from_coord[k] = bitboard->white_name_from_coord[k]",               \
        "white test_black_name_from_coord[k] = bitboard->black_name_from_coord[k]")

struct UndoEntry {
#define ZELKOR_DECLARE(type, name, text) type name;
  ZELKOR_UNDO_VALUES(ZELKOR_DECLARE)
#undef ZELKOR_DECLARE
};

struct Bitboard {
#define ZELKOR_DECLARE(type, name, text) type name;
#define ZELKOR_DECLARE_PAIR(type, white, black, size, white_text, black_text) \
  type white[size];                                                           \
  type black[size];
  ZELKOR_POSITION_ARRAYS(ZELKOR_DECLARE_PAIR)
  ZELKOR_POSITION_VALUES(ZELKOR_DECLARE)
#undef ZELKOR_DECLARE
#undef ZELKOR_DECLARE_PAIR
  UndoEntry undo[UNDO_ENTRIES];
};

// The undo entry mirrors the record's bytes from colour_move on.
#define ZELKOR_SAME_OFFSET(type, name, text)                                                             \
  static_assert(offsetof(Bitboard, name) - offsetof(Bitboard, colour_move) == offsetof(UndoEntry, name), \
                "undo byte " #name " out of place");
ZELKOR_UNDO_VALUES(ZELKOR_SAME_OFFSET)
#undef ZELKOR_SAME_OFFSET
static_assert(sizeof(UndoEntry) == 8, "the undo entry is one word");

// The record's bytes an undo entry mirrors, from colour_move on.
inline unsigned char* undo_bytes(Bitboard& b) {
  return reinterpret_cast<unsigned char*>(&b) + offsetof(Bitboard, colour_move);
}
inline const unsigned char* undo_bytes(const Bitboard& b) {
  return reinterpret_cast<const unsigned char*>(&b) + offsetof(Bitboard, colour_move);
}

void clear_bitboard(Bitboard& b);
// The occupancy words are the unions of the piece sets, the colours never
// overlap, and each square's code names the set holding its bit. The
// checked build asserts it after every make and unmake.
bool is_consistent(const Bitboard& b);
// One text per listed field that differs, in list order, as the search's
// self-check writes them.
std::vector<std::string> position_mismatches(const Bitboard& saved, const Bitboard& live);
class Position;
std::vector<std::string> position_mismatches(const Position& saved, const Position& live);

// The one live position of a search: the record and what the layers above
// may ask of it. Only the board layer touches the record's fields.
class Position {
 public:
  Side side_to_move() const { return b_.colour_move == 1 ? WHITE : BLACK; }
  u64 occupied() const { return b_.all_piece; }
  bool empty_square(int s) const { return !(b_.all_piece & square_bit[s]); }
  template <Side S> u64 occupancy() const;
  template <Side S> u64 pieces(Piece p) const;
  // Code of side S's piece on s, NO_PIECE when it has none there.
  template <Side S> u8 piece_on(int s) const;
  template <Side S> const u8* piece_codes() const;
  template <Side S> u16 material() const;
  // White's material minus Black's, as a signed difference of the two sums.
  i32 material_balance() const {
    return static_cast<i32>(b_.value_white_material) - static_cast<i32>(b_.value_black_material);
  }
  // The material sums set from a recount of the piece sets.
  void recount_material();

  bool has_en_passant() const { return b_.taking_passage_yes == 1; }
  // The square a pawn may capture en passant on, when there is one.
  std::optional<int> en_passant_square() const {
    if (!has_en_passant()) return std::nullopt;
    return square_at(b_.taking_passage_x, b_.taking_passage_y);
  }
  template <Side S> bool may_castle_long() const;
  template <Side S> bool may_castle_short() const;

  u64 key() const {
    assert(stale_keys_ == 0 && "the key of a position entered without its key");
    return b_.hash_key;
  }
  void set_key(u64 key) { b_.hash_key = key; }
  const UndoEntry& undo(u8 ply) const { return b_.undo[ply]; }

  // The checked build counts the moves on the board that left the key, or
  // the key and the castling rights, as they were before them (see
  // MakeScope), and asserts that nothing reads a stale field meanwhile.
  void enter_stale(bool rights) {
    if constexpr (CHECKED_BUILD) {
      ++stale_keys_;
      stale_rights_ += rights;
    }
  }
  void leave_stale(bool rights) {
    if constexpr (CHECKED_BUILD) {
      --stale_keys_;
      stale_rights_ -= rights;
    }
  }

  // The record itself, for the board layer and its tests.
  Bitboard& record() { return b_; }
  const Bitboard& record() const { return b_; }

 private:
  Bitboard b_{};
  int stale_keys_ = 0;    // checked build only: moves on the board without their key
  int stale_rights_ = 0;  // checked build only: capture-line moves on the board
};

template <Side S> inline u64 Position::occupancy() const { return SideTraits<S>::all(b_); }
template <Side S> inline u64 Position::pieces(Piece p) const { return SideTraits<S>::pieces(b_)[p]; }
template <Side S> inline u8 Position::piece_on(int s) const { return SideTraits<S>::names(b_)[s]; }
template <Side S> inline const u8* Position::piece_codes() const { return SideTraits<S>::names(b_); }
template <Side S> inline u16 Position::material() const { return SideTraits<S>::material(b_); }
template <Side S> inline bool Position::may_castle_long() const {
  assert(stale_rights_ == 0 && "castling rights read in a capture line");
  return SideTraits<S>::castle_long(b_) != 0;
}
template <Side S> inline bool Position::may_castle_short() const {
  assert(stale_rights_ == 0 && "castling rights read in a capture line");
  return SideTraits<S>::castle_short(b_) != 0;
}
