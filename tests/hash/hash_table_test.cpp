// Transposition table: sizing, the score probes' comparisons, the two-half
// store with its age and depth rules, clearing, and the fatal messages.
#include "hash/hash_table.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <functional>
#include <string>

#include "../uci/child_process.h"

namespace {

constexpr i32 INF = INFINITE_SCORE;

class HashTable : public ::testing::Test {
 protected:
  void SetUp() override {
    hash_table.init_hash();
    hash_table.clear_hash();
    hash_table.hash_age = 0;
  }
  void TearDown() override { hash_table.free_hash(); }

  // One store operation for key: the move half, then the score half.
  static void store(u64 key, Move move, i32 score, u8 type, u8 ply, u8 depth_limit) {
    MoveList list{};
    list.move[0] = 1000;
    list.move[1] = move;
    list.move_count = 2;
    hash_table.save_best_hash_move(1, key, list, ply, depth_limit);
    hash_table.save_best_hash_score(key, score, type, ply, depth_limit);
  }
  // The move look_hash_move puts in front of a list holding 1..9, 0 if none.
  static Move hash_move(u64 key) {
    MoveList list{};
    for (int i = 0; i < 9; ++i) list.move[i] = static_cast<Move>(i + 1);
    list.move_count = 9;
    hash_table.look_hash_move(list, key);
    return list.move[0] == 1 ? 0 : list.move[0];
  }
  static i32 probe(Side side, u64 key, u8 ply, u8 depth_limit, i32 alpha, i32 beta) {
    return side == WHITE ? hash_table.look_hash_score_white(key, ply, depth_limit, alpha, beta)
                         : hash_table.look_hash_score_black(key, ply, depth_limit, alpha, beta);
  }
  static const HashEntry& entry(u64 key) {
    return hash_table.p_hash_moves[hash_table.index_of(key)];
  }
};

constexpr u64 KEY = 0x9e3779b97f4a7c15ULL;

}  // namespace

TEST(HashSizing, RecordCountsForOptionValues) {
  const struct {
    u32 megabytes;
    u64 records;
  } cases[] = {{1, 32768},       {2, 65536},       {3, 131072},       {4, 131072}, {64, 2097152},
               {1024, 33554432}, {1025, 33554432}, {65535, 33554432}, {0, 32768}};
  hash_table.init_hash();
  for (const auto& c : cases) {
    EXPECT_EQ(hash_record_count(c.megabytes), c.records) << c.megabytes;
    hash_table.resize_hash(c.megabytes);
    ASSERT_NE(hash_table.p_hash_moves, nullptr);
    EXPECT_EQ(hash_table.hash_mask, c.records - 1) << c.megabytes;
  }
  hash_table.init_hash();  // back to the default size
  EXPECT_EQ(hash_table.hash_mask, 32767u);
  hash_table.free_hash();
}

TEST_F(HashTable, ScoreProbesCompareByBoundType) {
  const struct {
    Side side;
    u8 type;
    u8 ply, depth_limit;  // of the probe; the store was at remaining depth 5
    i32 alpha, beta;
    i32 expected;
  } cases[] = {
      // Cut-off scores: White's at or above beta, Black's at or below alpha.
      {WHITE, 2, 0, 5, -INF, 500, 500},
      {WHITE, 2, 0, 5, -INF, 501, NO_SCORE},
      {WHITE, 2, 0, 6, -INF, 500, NO_SCORE},  // needs depth 6
      {WHITE, 2, 3, 8, -INF, 400, 500},       // remaining 5 again
      {WHITE, 2, 9, 4, -INF, 400, 500},       // past the horizon: any depth
      {BLACK, 2, 0, 5, 500, INF, 500},
      {BLACK, 2, 0, 5, 499, INF, NO_SCORE},
      {BLACK, 2, 0, 6, 500, INF, NO_SCORE},
      // Other types: strictly below alpha (White), strictly above beta (Black).
      {WHITE, 1, 0, 5, 400, 600, NO_SCORE},  // inside the window
      {BLACK, 1, 0, 5, 400, 600, NO_SCORE},
      {WHITE, 1, 0, 5, 500, 600, NO_SCORE},
      {WHITE, 1, 0, 5, 501, 600, 500},
      {BLACK, 1, 0, 5, 300, 500, NO_SCORE},
      {BLACK, 1, 0, 5, 300, 499, 500},
      {WHITE, 3, 0, 5, 501, 600, 500},
      {WHITE, 3, 0, 5, -INF, 100, NO_SCORE},  // type 3 is not a cut-off
      {BLACK, 3, 0, 5, 300, 499, 500},
      {WHITE, 3, 0, 6, 501, 600, NO_SCORE},
  };
  for (const auto& c : cases) {
    hash_table.clear_hash();
    store(KEY, 42, 500, c.type, 2, 7);
    EXPECT_EQ(probe(c.side, KEY, c.ply, c.depth_limit, c.alpha, c.beta), c.expected)
        << (c.side == WHITE ? "white" : "black") << " type " << int{c.type} << " ply " << int{c.ply}
        << " limit " << int{c.depth_limit} << " window " << c.alpha << ".." << c.beta;
  }
}

TEST_F(HashTable, LookHashMoveBringsTheStoredMoveToTheFront) {
  EXPECT_EQ(hash_move(KEY), 0u);
  store(KEY, 7, 0, 3, 0, 3);
  EXPECT_EQ(hash_move(KEY), 7u);
  EXPECT_EQ(hash_move(KEY ^ (u64{1} << 40)), 0u);  // same record, other lock
}

TEST_F(HashTable, TwoKeysOnOneRecordReplaceByDepthWithinASearch) {
  const u64 first = 0x1111111100000005ULL, second = 0x2222222200000005ULL;
  ASSERT_EQ(hash_table.index_of(first), hash_table.index_of(second));
  store(first, 7, 300, 2, 0, 5);
  store(second, 8, 900, 2, 0, 3);  // shallower: both halves stay
  EXPECT_EQ(hash_move(first), 7u);
  EXPECT_EQ(probe(WHITE, first, 0, 5, -INF, 300), 300);
  EXPECT_EQ(probe(WHITE, second, 0, 3, -INF, 900), NO_SCORE);

  store(second, 8, 900, 2, 1, 6);  // equal depth replaces
  EXPECT_EQ(hash_move(first), 0u);
  EXPECT_EQ(probe(WHITE, first, 0, 5, -INF, 300), NO_SCORE);
  EXPECT_EQ(hash_move(second), 8u);
  EXPECT_EQ(probe(WHITE, second, 0, 5, -INF, 900), 900);
}

TEST_F(HashTable, MoveHalfAgesAfterOneSearchScoreHalfAfterTwo) {
  hash_table.next_hash_age();
  store(KEY, 7, 300, 2, 0, 6);
  store(KEY, 8, 400, 2, 0, 2);  // same search, shallower: nothing changes
  EXPECT_EQ(entry(KEY).best_move, 7u);
  EXPECT_EQ(entry(KEY).score, 300);

  hash_table.next_hash_age();
  store(KEY, 8, 400, 2, 0, 2);  // next search: the move goes, the score stays
  EXPECT_EQ(entry(KEY).best_move, 8u);
  EXPECT_EQ(entry(KEY).move_depth, 2);
  EXPECT_EQ(entry(KEY).move_age, 2);
  EXPECT_EQ(entry(KEY).score, 300);
  EXPECT_EQ(entry(KEY).score_depth, 6);

  hash_table.next_hash_age();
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
    hash_table.hash_age = s.before;
    hash_table.next_hash_age();
    EXPECT_EQ(hash_table.hash_age, s.after) << int{s.before};
  }
  // Scores of ages 250 and 251 are not older than age 1 counts as.
  for (u8 stored_age : {u8{250}, u8{251}}) {
    hash_table.clear_hash();
    hash_table.hash_age = stored_age;
    store(KEY, 7, 300, 2, 0, 6);
    hash_table.hash_age = 1;
    store(KEY, 8, 400, 2, 0, 2);
    EXPECT_EQ(entry(KEY).score, 300) << int{stored_age};
    EXPECT_EQ(entry(KEY).best_move, 8u) << int{stored_age};
  }
}

TEST_F(HashTable, ClearMakesEveryProbeMissAndTouchesOnlyTheLocks) {
  const u64 keys[] = {KEY, 0x0000000100000000ULL, 0xffffffffffffffffULL};
  for (u64 key : keys) store(key, 7, 300, 2, 0, 4);
  hash_table.clear_hash();
  for (u64 key : keys) {
    EXPECT_EQ(probe(WHITE, key, 0, 0, -INF, -INF), NO_SCORE);
    EXPECT_EQ(probe(BLACK, key, 0, 0, INF, INF), NO_SCORE);
    EXPECT_EQ(hash_move(key), 0u);
    EXPECT_EQ(entry(key).score, 300);
    EXPECT_EQ(entry(key).best_move, 7u);
  }
}

TEST(HashFatal, EachOperationWithoutATableNamesItselfAndExits) {
  MoveList list{};
  const struct {
    std::function<void()> operation;
    std::string message;
  } cases[] = {
      {[&] { hash_table.look_hash_move(list, 1); },
       "Hash::look_hash_move  p_hash_moves == NULL \n"},
      {[] { hash_table.look_hash_score_white(1, 0, 1, 0, 0); },
       "Hash::look_hash_score_white  p_hash_moves == NULL \n"},
      {[] { hash_table.look_hash_score_black(1, 0, 1, 0, 0); },
       "Hash::look_hash_score_black  p_hash_moves == NULL \n"},
      {[&] { hash_table.save_best_hash_move(0, 1, list, 0, 1); },
       "Hash::save_best_hash_move  p_hash_moves == NULL \n"},
      {[] { hash_table.save_best_hash_score(1, 0, 1, 0, 1); },
       "Hash::save_best_hash_score  p_hash_moves == NULL \n"},
      {[&] { hash_table.save_hash_move(0, 1, list, 1, 0); },
       "Hash::save_hash_move  p_hash_moves == NULL \n"},
      {[] { hash_table.save_hash_score(1, 0, 1, 1, 0); },
       "Hash::save_hash_score  p_hash_moves == NULL \n"},
      // "освобождать нечего " in Windows-1251.
      {[] { hash_table.resize_hash(16); },
       "\xee\xf1\xe2\xee\xe1\xee\xe6\xe4\xe0\xf2\xfc \xed\xe5\xf7\xe5\xe3\xee \n"},
  };
  hash_table.free_hash();
  for (const auto& c : cases) {
    const ChildResult result = run_in_child(c.operation);
    EXPECT_EQ(result.output, c.message);
    EXPECT_EQ(result.exit_status, 1) << c.message;
  }
  // Without a table clearing and releasing are harmless.
  const ChildResult quiet = run_in_child([] {
    hash_table.clear_hash();
    hash_table.free_hash();
  });
  EXPECT_EQ(quiet.output, "");
  EXPECT_EQ(quiet.exit_status, 0);
}

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer a failed allocation must return null, as it does
// without it, instead of aborting the test program.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif

TEST(HashFatal, FailedAllocationSaysThereIsNoMemory) {
  const ChildResult result = run_in_child([] {
    hash_table.init_hash();
    // Leave room for much less than the 768 MB of a 1024 MB table.
    long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    const rlim_t limit = static_cast<rlim_t>(pages) * 4096 + (rlim_t{64} << 20);
    const rlimit address_space{limit, limit};
    setrlimit(RLIMIT_AS, &address_space);
    hash_table.resize_hash(1024);
  });
  // "памяти нет " in Windows-1251.
  EXPECT_EQ(result.output, "\xef\xe0\xec\xff\xf2\xe8 \xed\xe5\xf2 \n");
  EXPECT_EQ(result.exit_status, 1);
}
