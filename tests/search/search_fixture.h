// Test fixture for the search functions: a position on the live record set up
// as the deepening driver prepares it, and small probes of the global tables.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>

#include "board/fen.h"
#include "board/masks.h"
#include "board/move_text.h"
#include "hash/hash_table.h"
#include "hash/zobrist.h"
#include "search/deepening.h"
#include "search/search.h"

namespace search_test {

// Bytes written over a table before a call to show whether the call touched it.
constexpr unsigned char kFill = 0xA5;

template <class T>
void fill(T& object) {
  std::memset(&object, kFill, sizeof object);
}

template <class T>
bool untouched(const T& object) {
  const auto* p = reinterpret_cast<const unsigned char*>(&object);
  for (std::size_t i = 0; i < sizeof object; ++i)
    if (p[i] != kFill) return false;
  return true;
}

// Material of one side counted from its piece sets, independent of the sums
// the record carries.
inline i32 recount(const u64* pieces) {
  i32 total = 0;
  for (int code = PAWN; code <= QUEEN; ++code) total += material_value[code] * std::popcount(pieces[code]);
  return total;
}

// Full static score of the live position from a recount of the material.
inline i32 recounted_static_score() {
  Bitboard& b = bitboard;
  const u16 white = b.value_white_material, black = b.value_black_material;
  b.value_white_material = static_cast<u16>(recount(b.white_piece));
  b.value_black_material = static_cast<u16>(recount(b.black_piece));
  const i32 score = recount(b.white_piece) - recount(b.black_piece) + evaluate_position();
  b.value_white_material = white;
  b.value_black_material = black;
  return score;
}

// The key of the live position computed from scratch, leaving hash_key alone.
inline u64 fresh_key() {
  const u64 kept = bitboard.hash_key;
  compute_hash_key(bitboard);
  const u64 key = bitboard.hash_key;
  bitboard.hash_key = kept;
  return key;
}

// All pseudo-legal moves of the side to move, captures first.
inline MoveList all_moves() {
  MoveList list{};
  if (bitboard.colour_move == 1) {
    generate_captures<WHITE>(list, bitboard);
    generate_quiet<WHITE>(list, bitboard);
  } else {
    generate_captures<BLACK>(list, bitboard);
    generate_quiet<BLACK>(list, bitboard);
  }
  return list;
}

// The move of the side to move written as in "e7e8q"; 0 when there is none.
inline Move find_move(const std::string& text) {
  const MoveList list = all_moves();
  for (int i = 0; i < list.move_count; ++i)
    if (move_text(list.move[i]) == text) return list.move[i];
  return 0;
}

inline const HashEntry& entry_of(u64 key) { return hash_table.p_hash_moves[hash_table.index_of(key)]; }
inline bool score_stored(u64 key) { return entry_of(key).score_lock == Hash::lock_of(key); }
inline bool move_stored(u64 key) { return entry_of(key).move_lock == Hash::lock_of(key); }

inline bool table_empty() {
  for (u64 i = 0; i <= hash_table.hash_mask; ++i)
    if (hash_table.p_hash_moves[i].move_lock || hash_table.p_hash_moves[i].score_lock) return false;
  return true;
}

// Stores move as the table's move for the live position, so the node tries it first.
inline void make_hash_move(Move move) {
  MoveList one{};
  one.move[0] = move;
  one.move_count = 1;
  hash_table.save_hash_move(0, Hash::lock_of(bitboard.hash_key), one, 1, hash_table.index_of(bitboard.hash_key));
}

class SearchFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { init_zobrist_keys(); }

  void SetUp() override {
    hash_table.init_hash();
    hash_table.clear_hash();
  }

  // An empty table, the position of a "position" command, then the driver's
  // preparations: material rebuilt, key from scratch, search-line keys
  // seeded, control record reset, killers cleared.
  static void load(const std::string& fen, const std::string& moves = "") {
    hash_table.clear_hash();
    position_command("position fen " + fen + (moves.empty() ? "" : " moves " + moves));
    bitboard.value_white_material = static_cast<u16>(count_material_white());
    bitboard.value_black_material = static_cast<u16>(count_material_black());
    compute_hash_key(bitboard);
    init_ply_keys();
    key_history.ply_keys[0] = bitboard.hash_key;
    reset_control();
  }

  static void reset_control() {
    SearchControl& c = search_control;
    c.stop = 0;
    c.poll_count = 0;
    c.nodes = 0;
    c.null_move_on = 1;
    c.time_limit = 0;
    c.deadline_us = 0;
    c.deadline_count = 0;
    c.deadline_interval = 0;
    c.stop_at_end_of_input = 0;
    for (int p = 0; p < PLY_TABLE; ++p) killer1[p] = killer2[p] = 0;
  }

  // Places the live position at ply of a search line (its key in ply_keys)
  // whose root was another position.
  static void at_ply(u8 ply) {
    if (ply > 0) key_history.ply_keys[0] = 0;
    key_history.ply_keys[ply] = bitboard.hash_key;
  }

  // The main search of the side to move at ply.
  static i32 search_node(i32 alpha, i32 beta, u8 depth_limit, u8 ply, bool pv_node, bool in_check = false,
                         bool no_null = false, u32 last_kind = MOVE_SIMPLE) {
    at_ply(ply);
    return bitboard.colour_move == 1
               ? search_white(alpha, beta, depth_limit, ply, last_kind, pv_node, in_check, no_null)
               : search_black(alpha, beta, depth_limit, ply, last_kind, pv_node, in_check, no_null);
  }

  static i32 quiesce_node(i32 alpha, i32 beta, u8 ply, bool pv_node) {
    return bitboard.colour_move == 1 ? quiesce_white(alpha, beta, ply, pv_node)
                                     : quiesce_black(alpha, beta, ply, pv_node);
  }

  // Makes a move of the side to move at ply the way the search does, with the
  // key updated and written to the next ply's slot.
  static void play(const std::string& text, u8 ply, MoveList& list) {
    list = all_moves();
    int i = 0;
    while (i < list.move_count && move_text(list.move[i]) != text) ++i;
    ASSERT_LT(i, list.move_count) << text;
    const Move m = list.move[i];
    if (bitboard.colour_move == 1) {
      make_move<WHITE>(list, static_cast<u8>(i), ply);
      update_hash_key<WHITE>(bitboard, m, bitboard.undo[ply]);
    } else {
      make_move<BLACK>(list, static_cast<u8>(i), ply);
      update_hash_key<BLACK>(bitboard, m, bitboard.undo[ply]);
    }
    key_history.ply_keys[ply + 1] = bitboard.hash_key;
  }
};

}  // namespace search_test
