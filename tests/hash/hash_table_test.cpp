// Transposition table: sizing, the score probes' comparisons, the two-half
// store with its age and depth rules, clearing, and the fatal errors.
#include "hash/hash_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace {

constexpr i32 INF = 9999999;          // a window bound beyond every stored score
constexpr std::optional<i32> MISS{};  // the probe settles nothing

class HashTable : public ::testing::Test {
 protected:
  void SetUp() override {
    table.init_hash();
    table.clear_hash();
    table.set_age(0);
  }

  // One store operation for key: the move half, then the score half.
  void store(u64 key, Move move, i32 score, u8 type, u8 ply, u8 depth_limit) {
    table.store(key, move, score, type, ply, depth_limit);
  }
  // The stored move of key, 0 if none.
  Move hash_move(u64 key) const { return table.probe_move(key); }
  std::optional<i32> probe(Side side, u64 key, u8 ply, u8 depth_limit, i32 alpha, i32 beta) const {
    return with_side(side, [&](auto s) { return table.probe_score<s>(key, ply, depth_limit, alpha, beta); });
  }
  const HashEntry& entry(u64 key) const { return table.record(table.index_of(key)); }

  Hash table;
};

constexpr u64 KEY = 0x9e3779b97f4a7c15ULL;

}  // namespace

#if defined(__i386__) && !defined(__SSE__)
// The i686 build prefetches only where its own CPUID test finds SSE; the
// compiler's processor check is the independent answer.
TEST(HashPrefetch, ThirtyTwoBitBuildPrefetchesExactlyWhereTheProcessorHasSse) {
  __builtin_cpu_init();
  EXPECT_EQ(hash_detail::processor_prefetches, __builtin_cpu_supports("sse") != 0);
}
#endif

TEST(HashSizing, RecordCountsForOptionValues) {
  const struct {
    u32 megabytes;
    u64 records;
  } cases[] = {{1, 32768},       {2, 65536},       {3, 131072},       {4, 131072}, {64, 2097152},
               {1024, 33554432}, {1025, 33554432}, {65535, 33554432}, {0, 32768}};
  Hash table;
  table.init_hash();
  for (const auto& c : cases) {
    EXPECT_EQ(hash_record_count(c.megabytes), c.records) << c.megabytes;
    table.resize_hash(c.megabytes);
    ASSERT_TRUE(table.allocated());
    EXPECT_EQ(table.record_count(), c.records) << c.megabytes;
    EXPECT_EQ(table.index_of(~u64{0}), c.records - 1) << c.megabytes;
  }
  table.init_hash();  // back to the default size
  EXPECT_EQ(table.record_count(), 32768u);
  table.free_hash();
  EXPECT_FALSE(table.allocated());
}

TEST_F(HashTable, ScoreProbesCompareByBoundType) {
  const struct {
    Side side;
    u8 type;
    u8 ply, depth_limit;  // of the probe; the store was at remaining depth 5
    i32 alpha, beta;
    std::optional<i32> expected;
  } cases[] = {
      // Cut-off scores: White's at or above beta, Black's at or below alpha.
      {WHITE, 2, 0, 5, -INF, 500, 500},
      {WHITE, 2, 0, 5, -INF, 501, MISS},
      {WHITE, 2, 0, 6, -INF, 500, MISS},  // needs depth 6
      {WHITE, 2, 3, 8, -INF, 400, 500},   // remaining 5 again
      {WHITE, 2, 9, 4, -INF, 400, 500},   // past the horizon: any depth
      {BLACK, 2, 0, 5, 500, INF, 500},
      {BLACK, 2, 0, 5, 499, INF, MISS},
      {BLACK, 2, 0, 6, 500, INF, MISS},
      // Other types: strictly below alpha (White), strictly above beta (Black).
      {WHITE, 1, 0, 5, 400, 600, MISS},  // inside the window
      {BLACK, 1, 0, 5, 400, 600, MISS},
      {WHITE, 1, 0, 5, 500, 600, MISS},
      {WHITE, 1, 0, 5, 501, 600, 500},
      {BLACK, 1, 0, 5, 300, 500, MISS},
      {BLACK, 1, 0, 5, 300, 499, 500},
      {WHITE, 3, 0, 5, 501, 600, 500},
      {WHITE, 3, 0, 5, -INF, 100, MISS},  // type 3 is not a cut-off
      {BLACK, 3, 0, 5, 300, 499, 500},
      {WHITE, 3, 0, 6, 501, 600, MISS},
  };
  for (const auto& c : cases) {
    table.clear_hash();
    store(KEY, 42, 500, c.type, 2, 7);
    EXPECT_EQ(probe(c.side, KEY, c.ply, c.depth_limit, c.alpha, c.beta), c.expected)
        << (c.side == WHITE ? "white" : "black") << " type " << int{c.type} << " ply " << int{c.ply} << " limit "
        << int{c.depth_limit} << " window " << c.alpha << ".." << c.beta;
  }
}

TEST_F(HashTable, ProbeMoveGivesTheStoredMoveOfItsKeyOnly) {
  EXPECT_EQ(hash_move(KEY), 0u);
  store(KEY, 7, 0, 3, 0, 3);
  EXPECT_EQ(hash_move(KEY), 7u);
  EXPECT_EQ(hash_move(KEY ^ (u64{1} << 40)), 0u);  // same record, other lock
}

TEST_F(HashTable, TwoKeysOnOneRecordReplaceByDepthWithinASearch) {
  const u64 first = 0x1111111100000005ULL, second = 0x2222222200000005ULL;
  ASSERT_EQ(table.index_of(first), table.index_of(second));
  store(first, 7, 300, 2, 0, 5);
  store(second, 8, 900, 2, 0, 3);  // shallower: both halves stay
  EXPECT_EQ(hash_move(first), 7u);
  EXPECT_EQ(probe(WHITE, first, 0, 5, -INF, 300), 300);
  EXPECT_EQ(probe(WHITE, second, 0, 3, -INF, 900), MISS);

  store(second, 8, 900, 2, 1, 6);  // equal depth replaces
  EXPECT_EQ(hash_move(first), 0u);
  EXPECT_EQ(probe(WHITE, first, 0, 5, -INF, 300), MISS);
  EXPECT_EQ(hash_move(second), 8u);
  EXPECT_EQ(probe(WHITE, second, 0, 5, -INF, 900), 900);
}

TEST_F(HashTable, MoveHalfAgesAfterOneSearchScoreHalfAfterTwo) {
  table.next_hash_age();
  store(KEY, 7, 300, 2, 0, 6);
  store(KEY, 8, 400, 2, 0, 2);  // same search, shallower: nothing changes
  EXPECT_EQ(entry(KEY).best_move, 7u);
  EXPECT_EQ(entry(KEY).score, 300);

  table.next_hash_age();
  store(KEY, 8, 400, 2, 0, 2);  // next search: the move goes, the score stays
  EXPECT_EQ(entry(KEY).best_move, 8u);
  EXPECT_EQ(entry(KEY).move_depth, 2);
  EXPECT_EQ(entry(KEY).move_age, 2);
  EXPECT_EQ(entry(KEY).score, 300);
  EXPECT_EQ(entry(KEY).score_depth, 6);

  table.next_hash_age();
  store(KEY, 9, 500, 1, 0, 1);  // two searches later both go
  EXPECT_EQ(entry(KEY).best_move, 9u);
  EXPECT_EQ(entry(KEY).score, 500);
  EXPECT_EQ(entry(KEY).score_type, 1);
  EXPECT_EQ(entry(KEY).score_depth, 1);
  EXPECT_EQ(entry(KEY).score_age, 3);
}

TEST_F(HashTable, AgeWrapsFrom251ToOneAndRecentScoresSurviveIt) {
  const struct { u8 before, after; } steps[] = {{0, 1}, {1, 2}, {250, 251}, {251, 1}, {255, 1}};
  for (const auto& s : steps) {
    table.set_age(s.before);
    table.next_hash_age();
    EXPECT_EQ(table.age(), s.after) << int{s.before};
  }
  // Scores of ages 250 and 251 are not older than age 1 counts as.
  for (u8 stored_age : {u8{250}, u8{251}}) {
    table.clear_hash();
    table.set_age(stored_age);
    store(KEY, 7, 300, 2, 0, 6);
    table.set_age(1);
    store(KEY, 8, 400, 2, 0, 2);
    EXPECT_EQ(entry(KEY).score, 300) << int{stored_age};
    EXPECT_EQ(entry(KEY).best_move, 8u) << int{stored_age};
  }
}

TEST_F(HashTable, ClearMakesEveryProbeMissAndTouchesOnlyTheLocks) {
  const u64 keys[] = {KEY, 0x0000000100000000ULL, 0xffffffffffffffffULL};
  for (u64 key : keys) store(key, 7, 300, 2, 0, 4);
  table.clear_hash();
  for (u64 key : keys) {
    EXPECT_EQ(probe(WHITE, key, 0, 0, -INF, -INF), MISS);
    EXPECT_EQ(probe(BLACK, key, 0, 0, INF, INF), MISS);
    EXPECT_EQ(hash_move(key), 0u);
    EXPECT_EQ(entry(key).score, 300);
    EXPECT_EQ(entry(key).best_move, 7u);
  }
}

// Every probe and store without a table throws its own name; resizing
// without a table throws "nothing to release".
TEST(HashFatal, EachOperationWithoutATableNamesItself) {
  Hash table;
  const struct {
    std::function<void()> operation;
    std::string message;
  } cases[] = {
      {[&] { table.probe_move(1); }, "Hash::look_hash_move  p_hash_moves == NULL "},
      {[&] { table.probe_score<WHITE>(1, 0, 1, 0, 0); }, "Hash::look_hash_score_white  p_hash_moves == NULL "},
      {[&] { table.probe_score<BLACK>(1, 0, 1, 0, 0); }, "Hash::look_hash_score_black  p_hash_moves == NULL "},
      {[&] { table.store_move(1, 7, 0, 1); }, "Hash::save_best_hash_move  p_hash_moves == NULL "},
      {[&] { table.store_score(1, 0, 1, 0, 1); }, "Hash::save_best_hash_score  p_hash_moves == NULL "},
      // "освобождать нечего " in Windows-1251.
      {[&] { table.resize_hash(16); }, "\xee\xf1\xe2\xee\xe1\xee\xe6\xe4\xe0\xf2\xfc \xed\xe5\xf7\xe5\xe3\xee "},
  };
  for (const auto& c : cases) {
    std::string thrown = "(nothing thrown)";
    try {
      c.operation();
    } catch (const TableFatal& fatal) {
      thrown = fatal.message;
    }
    EXPECT_EQ(thrown, c.message);
    EXPECT_FALSE(table.allocated()) << c.message;
  }
  // Without a table clearing and releasing are harmless.
  EXPECT_NO_THROW(table.clear_hash());
  EXPECT_NO_THROW(table.free_hash());
}
