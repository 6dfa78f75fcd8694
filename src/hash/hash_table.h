// Transposition table: one record per index, each with an independently
// replaced move half and score half; probes and stores inline for the search.
#pragma once

#include <bit>
#include <cstddef>
#include <optional>

#include "board/keys.h"
#include "board/types.h"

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
// Ages run 1..251 and wrap back to 1; 0 is the age of a fresh table.
constexpr u8 HASH_LAST_AGE = 251;

// Records for a table of megabytes (clamped to 1..1024): the largest power
// of two not above megabytes * 2^20 / 24.
constexpr u64 hash_record_count(u32 megabytes) {
  if (megabytes == 0) megabytes = 1;
  if (megabytes > HASH_MAX_MB) megabytes = HASH_MAX_MB;
  return std::bit_floor(u64{megabytes} * 1048576 / HASH_RECORD_BYTES);
}

// A table operation that cannot go on: no table, or no memory for one. The
// interface writes the message and ends the process.
struct TableFatal {
  const char* message;
};

namespace hash_detail {

// Starts loading the cache line holding p. i686 has no prefetch instruction
// (it came with SSE), so the 32-bit build issues it only on a processor that
// reports SSE; every x86-64 processor has it.
#if defined(__i386__) && !defined(__SSE__)
extern const bool processor_prefetches;
inline void prefetch_line(const char* p) {
  if (processor_prefetches) asm volatile("prefetcht0 %0" : : "m"(*p));
}
#else
inline void prefetch_line(const char* p) { __builtin_prefetch(p); }
#endif

}  // namespace hash_detail

class Hash {
 public:
  Hash() = default;
  Hash(const Hash&) = delete;
  Hash& operator=(const Hash&) = delete;
  ~Hash() { free_hash(); }

  // The default 1 MB table; an existing array is released first.
  void init_hash();
  // Replaces the array by one of megabytes (0 -> 1, above 1024 -> 1024).
  void resize_hash(u32 megabytes);
  // Empties both halves of every record (locks only).
  void clear_hash();
  void free_hash();
  bool allocated() const { return p_hash_moves != nullptr; }

  u8 age() const { return hash_age; }
  void set_age(u8 age) { hash_age = age; }
  void next_hash_age() { hash_age = hash_age < HASH_LAST_AGE ? static_cast<u8>(hash_age + 1) : 1; }

  static constexpr u32 lock_of(u64 key) { return static_cast<u32>(key >> 32); }
  std::size_t index_of(u64 key) const { return static_cast<std::size_t>(key & hash_mask); }
  u64 record_count() const { return hash_mask + 1; }
  const HashEntry& record(std::size_t index) const { return p_hash_moves[index]; }

  // Starts loading key's record, which the search probes a little later: the
  // table is far larger than the caches. Both ends, as a record may straddle
  // two cache lines.
  void prefetch(u64 key) const {
    if (p_hash_moves == nullptr) return;
    const char* record = reinterpret_cast<const char*>(&p_hash_moves[index_of(key)]);
    hash_detail::prefetch_line(record);
    hash_detail::prefetch_line(record + sizeof(HashEntry) - 1);
  }
  // A guessed key's record: a wrong guess costs a cache line, nothing else.
  void prefetch(ProbableKey guess) const { prefetch(guess.key); }

  // The stored move of key, or 0 when its move half holds another position.
  Move probe_move(u64 key) const {
    const HashEntry& entry = entry_of(key, "Hash::look_hash_move  p_hash_moves == NULL ");
    return entry.move_lock == lock_of(key) ? entry.best_move : 0;
  }

  // A stored score that settles the node at once. White's probe returns a
  // cut-off score at or above beta and any other below alpha; Black's the
  // mirror (at or below alpha, above beta).
  template <Side S> std::optional<i32> probe_score(u64 key, u8 ply, u8 depth_limit, i32 alpha, i32 beta) const {
    const HashEntry& entry = entry_of(key, S == WHITE ? "Hash::look_hash_score_white  p_hash_moves == NULL "
                                                      : "Hash::look_hash_score_black  p_hash_moves == NULL ");
    if (entry.score_lock != lock_of(key)) return std::nullopt;
    if (int{entry.score_depth} < int{depth_limit} - int{ply}) return std::nullopt;
    const i32 s = entry.score;
    if constexpr (S == WHITE) {
      if (entry.score_type == HASH_TYPE_CUTOFF) return s >= beta ? std::optional(s) : std::nullopt;
      return s < alpha ? std::optional(s) : std::nullopt;
    } else {
      if (entry.score_type == HASH_TYPE_CUTOFF) return s <= alpha ? std::optional(s) : std::nullopt;
      return s > beta ? std::optional(s) : std::nullopt;
    }
  }

  // Move half of a store: an empty half, a half of another search, or a
  // depth at least as deep as the stored one is overwritten.
  void store_move(u64 key, Move move, u8 ply, u8 depth_limit) {
    HashEntry& entry = entry_of(key, "Hash::save_best_hash_move  p_hash_moves == NULL ");
    const u8 remaining = static_cast<u8>(depth_limit - ply);
    if (entry.move_lock == 0 || entry.move_age != hash_age || remaining >= entry.move_depth)
      write_move(entry, lock_of(key), move, remaining);
  }

  // Score half of a store: an empty half, a score two or more searches old,
  // or a depth at least as deep as the stored one is overwritten.
  void store_score(u64 key, i32 score, u8 type, u8 ply, u8 depth_limit) {
    HashEntry& entry = entry_of(key, "Hash::save_best_hash_score  p_hash_moves == NULL ");
    const u8 remaining = static_cast<u8>(depth_limit - ply);
    if (entry.score_lock == 0 || int{hash_age} > int{entry.score_age} + 1 || remaining >= entry.score_depth)
      write_score(entry, lock_of(key), score, type, remaining);
  }

  // Both halves, as a node that has searched its moves stores them.
  void store(u64 key, Move move, i32 score, u8 type, u8 ply, u8 depth_limit) {
    store_move(key, move, ply, depth_limit);
    store_score(key, score, type, ply, depth_limit);
  }

 private:
  // The one guard against a missing table: every probe and store comes here.
  HashEntry& entry_of(u64 key, const char* caller) const {
    if (p_hash_moves == nullptr) [[unlikely]]
      throw TableFatal{caller};
    return p_hash_moves[index_of(key)];
  }
  void write_move(HashEntry& entry, u32 lock, Move move, u8 depth) const {
    entry.move_lock = lock;
    entry.move_depth = depth;
    entry.best_move = move;
    entry.move_age = hash_age;
  }
  void write_score(HashEntry& entry, u32 lock, i32 score, u8 type, u8 depth) const {
    entry.score_lock = lock;
    entry.score = score;
    entry.score_type = type;
    entry.score_depth = depth;
    entry.score_age = hash_age;
  }
  void allocate(u32 megabytes);

  u64 hash_mask = 0;
  HashEntry* p_hash_moves = nullptr;
  u8 hash_age = 0;
};
