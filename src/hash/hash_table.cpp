// Transposition table management: sizing, allocation, clearing and release.
#include "hash/hash_table.h"

#include <cstdlib>

#if defined(__i386__) && !defined(__SSE__)
#include <cpuid.h>

// SSE is bit 25 of the feature flags in EDX of leaf 1.
const bool hash_detail::processor_prefetches = [] {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (edx & bit_SSE) != 0;
}();
#endif

namespace {
// "освобождать нечего " (nothing to release) in Windows-1251.
constexpr const char NOTHING_TO_RELEASE[] = "\xEE\xF1\xE2\xEE\xE1\xEE\xE6\xE4\xE0\xF2\xFC \xED\xE5\xF7\xE5\xE3\xEE ";
// "памяти нет " (no memory) in Windows-1251.
constexpr const char NO_MEMORY[] = "\xEF\xE0\xEC\xFF\xF2\xE8 \xED\xE5\xF2 ";
}  // namespace

void Hash::allocate(u32 megabytes) {
  const u64 records = hash_record_count(megabytes);
  hash_mask = records - 1;
  p_hash_moves = static_cast<HashEntry*>(std::calloc(static_cast<std::size_t>(records), sizeof(HashEntry)));
  if (p_hash_moves == nullptr) throw TableFatal{NO_MEMORY};
}

void Hash::init_hash() {
  // Every "uci" comes here: release the previous array so repeats do not leak.
  free_hash();
  allocate(HASH_DEFAULT_MB);
}

void Hash::resize_hash(u32 megabytes) {
  if (p_hash_moves == nullptr) throw TableFatal{NOTHING_TO_RELEASE};
  free_hash();
  allocate(megabytes);
}

void Hash::clear_hash() {
  if (p_hash_moves == nullptr) return;
  for (u64 i = 0; i <= hash_mask; ++i) {
    p_hash_moves[i].move_lock = 0;
    p_hash_moves[i].score_lock = 0;
  }
}

void Hash::free_hash() {
  std::free(p_hash_moves);
  p_hash_moves = nullptr;
}
