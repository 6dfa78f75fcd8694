// Transposition table: one record per index, each with an independently
// replaced move half and score half; probes and stores inline for the search.
#pragma once

#include <bit>
#include <cstddef>

#include "board/types.h"
#include "search/ordering.h"

// 24 bytes in both builds: only fixed-width fields, 4-byte alignment.
struct HashEntry {
  u32 move_lock;  // upper key half of the stored move; 0 = empty
  u32 best_move;
  u8 move_depth;  // remaining depth at the store
  u8 move_age;
  u32 score_lock;  // upper key half of the stored score; 0 = empty
  i32 score;       // White's point of view, as the search passed it
  u8 score_type;   // 1 raised alpha, 2 cut-off, 3 nothing raised alpha
  u8 score_depth;
  u8 score_age;
};
static_assert(sizeof(HashEntry) == 24, "record layout must not depend on the build");

constexpr u8 HASH_TYPE_EXACT = 1;
constexpr u8 HASH_TYPE_CUTOFF = 2;
constexpr u8 HASH_TYPE_NO_RAISE = 3;

constexpr u32 HASH_DEFAULT_MB = 1;
constexpr u32 HASH_MAX_MB = 1024;
// The sizing rule counts 24 bytes per record whatever the compiler does.
constexpr u64 HASH_RECORD_BYTES = 24;

// Records for a table of megabytes (clamped to 1..1024): the largest power
// of two not above megabytes * 2^20 / 24.
constexpr u64 hash_record_count(u32 megabytes) {
  if (megabytes == 0) megabytes = 1;
  if (megabytes > HASH_MAX_MB) megabytes = HASH_MAX_MB;
  return std::bit_floor(u64{megabytes} * 1048576 / HASH_RECORD_BYTES);
}

// Writes message and a line end to standard output and exits with status 1.
[[noreturn]] void hash_fatal(const char* message);

struct Hash {
  u64 hash_mask = 0;
  HashEntry* p_hash_moves = nullptr;
  u8 hash_age = 0;

  // The default 1 MB table; an existing array is released first.
  void init_hash();
  // Replaces the array by one of megabytes (0 -> 1, above 1024 -> 1024).
  void resize_hash(u32 megabytes);
  // Empties both halves of every record (locks only).
  void clear_hash();
  void free_hash();
  void next_hash_age() { hash_age = hash_age <= 250 ? static_cast<u8>(hash_age + 1) : 1; }

  static constexpr u32 lock_of(u64 key) { return static_cast<u32>(key >> 32); }
  std::size_t index_of(u64 key) const { return static_cast<std::size_t>(key & hash_mask); }

  // Puts the stored move of key in front of moves when the move half matches.
  void look_hash_move(MoveList& moves, u64 key) {
    if (p_hash_moves == nullptr) [[unlikely]]
      hash_fatal("Hash::look_hash_move  p_hash_moves == NULL ");
    const HashEntry& entry = p_hash_moves[index_of(key)];
    if (entry.move_lock == lock_of(key)) hash_move_to_front(moves, entry.best_move);
  }

  // A stored score that settles the node at once, or NO_SCORE. White's probe
  // returns a cut-off score at or above beta and any other below alpha;
  // Black's the mirror (at or below alpha, above beta).
  template <Side S>
  i32 look_hash_score(u64 key, u8 ply, u8 depth_limit, i32 alpha, i32 beta) {
    if (p_hash_moves == nullptr) [[unlikely]]
      hash_fatal(S == WHITE ? "Hash::look_hash_score_white  p_hash_moves == NULL "
                            : "Hash::look_hash_score_black  p_hash_moves == NULL ");
    const HashEntry& entry = p_hash_moves[index_of(key)];
    if (entry.score_lock != lock_of(key)) return NO_SCORE;
    if (int{entry.score_depth} < int{depth_limit} - int{ply}) return NO_SCORE;
    const i32 s = entry.score;
    if constexpr (S == WHITE) {
      if (entry.score_type == HASH_TYPE_CUTOFF) return s >= beta ? s : NO_SCORE;
      return s < alpha ? s : NO_SCORE;
    } else {
      if (entry.score_type == HASH_TYPE_CUTOFF) return s <= alpha ? s : NO_SCORE;
      return s > beta ? s : NO_SCORE;
    }
  }
  i32 look_hash_score_white(u64 key, u8 ply, u8 depth_limit, i32 alpha, i32 beta) {
    return look_hash_score<WHITE>(key, ply, depth_limit, alpha, beta);
  }
  i32 look_hash_score_black(u64 key, u8 ply, u8 depth_limit, i32 alpha, i32 beta) {
    return look_hash_score<BLACK>(key, ply, depth_limit, alpha, beta);
  }

  // Move half of a store: an empty half, a half of another search, or a
  // depth at least as deep as the stored one is overwritten.
  void save_best_hash_move(int index, u64 key, const MoveList& moves, u8 ply, u8 depth_limit) {
    if (p_hash_moves == nullptr) [[unlikely]]
      hash_fatal("Hash::save_best_hash_move  p_hash_moves == NULL ");
    const std::size_t record = index_of(key);
    const HashEntry& entry = p_hash_moves[record];
    const u8 remaining = static_cast<u8>(depth_limit - ply);
    if (entry.move_lock == 0 || entry.move_age != hash_age || remaining >= entry.move_depth)
      save_hash_move(index, lock_of(key), moves, remaining, record);
  }

  // Score half of a store: an empty half, a score two or more searches old,
  // or a depth at least as deep as the stored one is overwritten.
  void save_best_hash_score(u64 key, i32 score, u8 type, u8 ply, u8 depth_limit) {
    if (p_hash_moves == nullptr) [[unlikely]]
      hash_fatal("Hash::save_best_hash_score  p_hash_moves == NULL ");
    const std::size_t record = index_of(key);
    const HashEntry& entry = p_hash_moves[record];
    const u8 remaining = static_cast<u8>(depth_limit - ply);
    if (entry.score_lock == 0 || int{hash_age} > int{entry.score_age} + 1 ||
        remaining >= entry.score_depth)
      save_hash_score(lock_of(key), score, type, remaining, record);
  }

  void save_hash_move(int index, u32 lock, const MoveList& moves, u8 depth, std::size_t record) {
    if (p_hash_moves == nullptr) [[unlikely]]
      hash_fatal("Hash::save_hash_move  p_hash_moves == NULL ");
    HashEntry& entry = p_hash_moves[record];
    entry.move_lock = lock;
    entry.move_depth = depth;
    entry.best_move = moves.move[index];
    entry.move_age = hash_age;
  }

  void save_hash_score(u32 lock, i32 score, u8 type, u8 depth, std::size_t record) {
    if (p_hash_moves == nullptr) [[unlikely]]
      hash_fatal("Hash::save_hash_score  p_hash_moves == NULL ");
    HashEntry& entry = p_hash_moves[record];
    entry.score_lock = lock;
    entry.score = score;
    entry.score_type = type;
    entry.score_depth = depth;
    entry.score_age = hash_age;
  }

 private:
  void allocate(u32 megabytes);
};

// The one table.
extern Hash hash_table;
