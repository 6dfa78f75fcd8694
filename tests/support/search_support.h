// Test support for the search functions: one test search whose position is
// set up as the "position" command sets it up and readied by the driver's
// own preparation, its context entered node by node, small probes of its
// table and frames, and the fixture that gives every test an empty table.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "eval/evaluate.h"
#include "hash/hash_table.h"
#include "movegen_support.h"
#include "search/deepening.h"
#include "search/params.h"
#include "search/search.h"
#include "search_host.h"

namespace search_test {

using namespace test_support;
using namespace search_params;

// Full static score from a recount of the material (the phase too).
inline i32 recounted_static_score(const Position& pos) {
  Position recounted = pos;
  recounted.recount_material();
  return recount<WHITE>(pos) - recount<BLACK>(pos) + evaluate_position(recounted);
}

// Bytes written over a table before a call to show whether the call touched it.
constexpr unsigned char kFill = 0xA5;

template <class T> void fill(T& object) { std::memset(&object, kFill, sizeof object); }

template <class T> bool untouched(const T& object) {
  const auto* p = reinterpret_cast<const unsigned char*>(&object);
  for (std::size_t i = 0; i < sizeof object; ++i)
    if (p[i] != kFill) return false;
  return true;
}

// The one search of the search tests.
inline TestSearch& search() {
  static TestSearch instance;
  return instance;
}
inline SearchContext& ctx() { return search().ctx; }
inline Position& pos() { return search().pos; }
inline Hash& table() { return search().table; }
inline GameHistory& game() { return search().game; }
inline PlyFrame& frame(int ply) { return ctx().frame(ply); }
inline bool white_to_move() { return pos().side_to_move() == WHITE; }

inline const HashEntry& entry_of(u64 key) { return table().record(table().index_of(key)); }
inline bool score_stored(u64 key) { return entry_of(key).score_lock == Hash::lock_of(key); }
inline bool move_stored(u64 key) { return entry_of(key).move_lock == Hash::lock_of(key); }
inline bool table_empty() {
  for (u64 i = 0; i < table().record_count(); ++i)
    if (table().record(i).move_lock || table().record(i).score_lock) return false;
  return true;
}
// Stores move as the table's move for the position (of remaining depth 1),
// so the node tries it first.
inline void make_hash_move(Move move) { table().store_move(pos().key(), move, 0, 1); }

// The killers of every ply, filled and tested like a table.
inline void fill_killers() {
  for (PlyFrame& f : ctx().frames) {
    fill(f.killer1);
    fill(f.killer2);
  }
}
inline bool killers_untouched() {
  for (const PlyFrame& f : ctx().frames)
    if (!untouched(f.killer1) || !untouched(f.killer2)) return false;
  return true;
}

// Every slot of the line's keys and of the game's keys holds its own index.
inline void fresh_keys() {
  for (int i = 0; i < PLY_TABLE; ++i) ctx().ply_key(i) = static_cast<u64>(i);
  game().init_game_keys();
}

// An empty table, the position of a "position" command, then the driver's
// preparation of a search without limits.
inline void load(const std::string& fen, const std::string& moves = "") {
  ASSERT_TRUE(search().load(fen, moves)) << fen << " moves " << moves;
  prepare_search(ctx(), SearchLimits{});
}

// Resets the control record and the killers as a new search does.
inline void reset_control() { prepare_search(ctx(), SearchLimits{}); }

// Places the position at ply of a search line (its key in the line's keys)
// whose root was another position.
inline void at_ply(u8 ply) {
  if (ply > 0) ctx().ply_key(0) = 0;
  ctx().ply_key(ply) = pos().key();
  ctx().frame(ply).minors = minor_placement(pos());
}

// The main search of the side to move at ply as a node of the given kind, the
// line's keys as they are.
inline i32 enter(NodeKind kind, i32 alpha, i32 beta, u8 depth_limit, u8 ply, bool in_check = false,
                 u32 last_kind = MOVE_SIMPLE) {
  return with_side(pos().side_to_move(), [&](auto side) {
    switch (kind) {
      case NodeKind::PV:
        return search_child<side, NodeKind::PV>(ctx(), alpha, beta, depth_limit, ply, last_kind, in_check);
      case NodeKind::NON_PV:
        return search_child<side, NodeKind::NON_PV>(ctx(), alpha, beta, depth_limit, ply, last_kind, in_check);
      case NodeKind::NO_NULL: break;
    }
    return search_child<side, NodeKind::NO_NULL>(ctx(), alpha, beta, depth_limit, ply, last_kind, in_check);
  });
}

// The main search of the side to move at ply, entered as a node of that kind.
inline i32 search_node(i32 alpha, i32 beta, u8 depth_limit, u8 ply, bool pv_node, bool in_check = false,
                       bool no_null = false, u32 last_kind = MOVE_SIMPLE) {
  at_ply(ply);
  const NodeKind kind = pv_node ? NodeKind::PV : no_null ? NodeKind::NO_NULL : NodeKind::NON_PV;
  return enter(kind, alpha, beta, depth_limit, ply, in_check, last_kind);
}

inline i32 quiesce_node(i32 alpha, i32 beta, u8 ply, bool pv_node) {
  ctx().frame(ply).minors = minor_placement(pos());
  return with_side(pos().side_to_move(), [&](auto side) {
    return pv_node ? quiesce<side, true>(ctx(), alpha, beta, ply) : quiesce<side, false>(ctx(), alpha, beta, ply);
  });
}

// Makes a move of the side to move at ply the way the search does, with the
// key updated and written to the next ply's slot.
inline void play(const std::string& text, u8 ply, MoveList& list) {
  list = full_list(pos());
  int i = 0;
  while (i < list.move_count && move_text(list.move[i]) != text) ++i;
  ASSERT_LT(i, list.move_count) << text;
  const Move m = list.move[i];
  with_side(pos().side_to_move(), [&](auto side) {
    make_move<side>(pos(), m, ply);
    update_hash_key<side>(pos(), m, pos().undo(ply));
  });
  ctx().ply_key(ply + 1) = pos().key();
}

// The table reallocated and emptied before each test.
class SearchFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    table().init_hash();
    table().clear_hash();
  }
};

}  // namespace search_test
