// Board geometry computed at compile time: single bits, the eight rays,
// leaper attacks, pawn attacks and the bit scans.
#pragma once

#include <array>
#include <bit>

#include "board/types.h"

namespace masks_detail {

using Table = std::array<u64, 64>;

constexpr bool on_board(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

constexpr Table ray(int df, int dr) {
  Table t{};
  for (int s = 0; s < 64; ++s) {
    int f = s % 8 + df, r = s / 8 + dr;
    while (on_board(f, r)) {
      t[s] |= u64{1} << (8 * r + f);
      f += df;
      r += dr;
    }
  }
  return t;
}

template <int N> constexpr Table leaper(const int (&steps)[N][2]) {
  Table t{};
  for (int s = 0; s < 64; ++s)
    for (const auto& st : steps) {
      int f = s % 8 + st[0], r = s / 8 + st[1];
      if (on_board(f, r)) t[s] |= u64{1} << (8 * r + f);
    }
  return t;
}

constexpr int knight_steps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
constexpr int king_steps[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

// Pawn attacks exist for ranks 2 to 7 only; rank-1 entries stay empty.
constexpr std::array<u64, 56> pawn_attack(int dr) {
  std::array<u64, 56> t{};
  for (int s = 8; s < 56; ++s) {
    int f = s % 8, r = s / 8 + dr;
    if (f > 0) t[s] |= u64{1} << (8 * r + f - 1);
    if (f < 7) t[s] |= u64{1} << (8 * r + f + 1);
  }
  return t;
}

constexpr Table bits() {
  Table t{};
  for (int s = 0; s < 64; ++s) t[s] = u64{1} << s;
  return t;
}

}  // namespace masks_detail

inline constexpr masks_detail::Table square_bit = masks_detail::bits();
inline constexpr masks_detail::Table ray_north = masks_detail::ray(0, 1);
inline constexpr masks_detail::Table ray_south = masks_detail::ray(0, -1);
inline constexpr masks_detail::Table ray_east = masks_detail::ray(1, 0);
inline constexpr masks_detail::Table ray_west = masks_detail::ray(-1, 0);
inline constexpr masks_detail::Table ray_north_east = masks_detail::ray(1, 1);
inline constexpr masks_detail::Table ray_north_west = masks_detail::ray(-1, 1);
inline constexpr masks_detail::Table ray_south_east = masks_detail::ray(1, -1);
inline constexpr masks_detail::Table ray_south_west = masks_detail::ray(-1, -1);
inline constexpr masks_detail::Table knight_attack = masks_detail::leaper(masks_detail::knight_steps);
inline constexpr masks_detail::Table king_attack = masks_detail::leaper(masks_detail::king_steps);
// The four straight and the four diagonal rays of a square together.
inline constexpr masks_detail::Table straight_lines = [] {
  masks_detail::Table t{};
  for (int s = 0; s < 64; ++s) t[s] = ray_north[s] | ray_south[s] | ray_east[s] | ray_west[s];
  return t;
}();
inline constexpr masks_detail::Table diagonal_lines = [] {
  masks_detail::Table t{};
  for (int s = 0; s < 64; ++s) t[s] = ray_north_east[s] | ray_north_west[s] | ray_south_east[s] | ray_south_west[s];
  return t;
}();
inline constexpr std::array<u64, 56> white_pawn_attack = masks_detail::pawn_attack(1);
inline constexpr std::array<u64, 56> black_pawn_attack = masks_detail::pawn_attack(-1);

inline constexpr u64 FILE_A_SQUARES = 0x0101010101010101ULL;
inline constexpr u64 FILE_H_SQUARES = 0x8080808080808080ULL;
constexpr u64 rank_squares(int rank) { return u64{0xff} << (8 * rank); }

// A 32-bit target has no 64-bit bit scan: the standard scans call a library
// routine there, so the scans work on the two halves inline instead.
// WebAssembly has 64-bit integers and scans, though its pointers are 32-bit,
// but no byte swap (the one 64-bit path that needs it is left to the others).
#ifdef __wasm__
inline constexpr bool NATIVE_64_BIT = true;
inline constexpr bool NATIVE_BYTE_SWAP_64 = false;
#else
inline constexpr bool NATIVE_64_BIT = sizeof(void*) >= 8;
inline constexpr bool NATIVE_BYTE_SWAP_64 = NATIVE_64_BIT;
#endif

// Defined only for a non-empty set: the builtins leave the empty set
// undefined, so they compile to the bare scan instruction.
constexpr int lowest_square(u64 set) {
  if constexpr (NATIVE_64_BIT) return __builtin_ctzll(set);
  const u32 low = static_cast<u32>(set);
  return low ? __builtin_ctz(low) : 32 + __builtin_ctz(static_cast<u32>(set >> 32));
}
constexpr int highest_square(u64 set) {
  if constexpr (NATIVE_64_BIT) return 63 - __builtin_clzll(set);
  const u32 high = static_cast<u32>(set >> 32);
  return high ? 63 - __builtin_clz(high) : 31 - __builtin_clz(static_cast<u32>(set));
}

// Calls visit with each square of set, lowest first. A 32-bit target walks
// the two halves one after the other in 32-bit arithmetic.
template <class Visit> inline void for_each_square(u64 set, Visit visit) {
  if constexpr (NATIVE_64_BIT) {
    for (; set; set &= set - 1) visit(lowest_square(set));
  } else {
    for (u32 low = static_cast<u32>(set); low; low &= low - 1) visit(__builtin_ctz(low));
    for (u32 high = static_cast<u32>(set >> 32); high; high &= high - 1) visit(32 + __builtin_ctz(high));
  }
}

// The squares of set on one rank as a byte (file a in bit 0), and a byte's
// squares placed on a rank. A 32-bit target shifts only the half holding it.
inline u32 rank_byte(u64 set, int rank) {
  if constexpr (NATIVE_64_BIT) return static_cast<u32>(set >> (8 * rank)) & 0xff;
  const u32 half = rank < 4 ? static_cast<u32>(set) : static_cast<u32>(set >> 32);
  return (half >> (8 * (rank & 3))) & 0xff;
}
inline u64 rank_set(u32 byte, int rank) {
  if constexpr (NATIVE_64_BIT) return u64{byte} << (8 * rank);
  const u32 half = byte << (8 * (rank & 3));
  return rank < 4 ? u64{half} : u64{half} << 32;
}

// The eight ranks of set OR-ed onto one byte. A 32-bit target folds its two
// halves.
inline u32 fold_to_byte(u64 set) {
  u32 v;
  if constexpr (NATIVE_64_BIT) {
    set |= set >> 32;
    v = static_cast<u32>(set);
  } else {
    v = static_cast<u32>(set) | static_cast<u32>(set >> 32);
  }
  v |= v >> 16;
  v |= v >> 8;
  return v & 0xff;
}

// The squares of set on one file as a byte, rank 1 in bit 0, and a byte's
// squares placed on file a. The multiply gathers the file's bits (8 apart)
// into the top byte without carries. A 32-bit target lays the upper half's
// four ranks between the lower half's (4 bits above each) and gathers all
// eight with one 32-bit multiply, again without carries.
inline u32 file_byte(u64 set, int file) {
  if constexpr (NATIVE_64_BIT)
    return static_cast<u32>((((set >> file) & FILE_A_SQUARES) * 0x0102040810204080ULL) >> 56);
  const u32 low = (static_cast<u32>(set) >> file) & 0x01010101u;
  const u32 high = (static_cast<u32>(set >> 32) >> file) & 0x01010101u;
  return ((low | high << 4) * 0x01020408u) >> 24;
}
inline constexpr std::array<u64, 256> file_a_squares_of_byte = [] {
  std::array<u64, 256> t{};
  for (int byte = 0; byte < 256; ++byte)
    for (int rank = 0; rank < 8; ++rank)
      if (byte & (1 << rank)) t[byte] |= u64{1} << (8 * rank);
  return t;
}();

// The number of squares in set. Baseline x86 has no population-count
// instruction, so the count runs on bit fields in parallel (on a 32-bit
// target on the two halves, added once their bytes hold counts).
inline int count_squares(u64 set) {
  if constexpr (NATIVE_64_BIT) {
    set -= (set >> 1) & 0x5555555555555555ULL;
    set = (set & 0x3333333333333333ULL) + ((set >> 2) & 0x3333333333333333ULL);
    set = (set + (set >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    return static_cast<int>((set * 0x0101010101010101ULL) >> 56);
  }
  u32 low = static_cast<u32>(set), high = static_cast<u32>(set >> 32);
  low -= (low >> 1) & 0x55555555u;
  high -= (high >> 1) & 0x55555555u;
  low = (low & 0x33333333u) + ((low >> 2) & 0x33333333u);
  high = (high & 0x33333333u) + ((high >> 2) & 0x33333333u);
  const u32 bytes = ((low + (low >> 4)) & 0x0f0f0f0fu) + ((high + (high >> 4)) & 0x0f0f0f0fu);
  return static_cast<int>((bytes * 0x01010101u) >> 24);
}

// The number of bits set in each byte value.
inline constexpr std::array<u8, 256> bits_in_byte = [] {
  std::array<u8, 256> t{};
  for (int v = 1; v < 256; ++v) t[v] = static_cast<u8>(t[v >> 1] + (v & 1));
  return t;
}();

// All of set when condition holds, else nothing: a selection without a branch.
constexpr u64 set_if(bool condition, u64 set) { return set & (u64{0} - condition); }

// Rays towards higher squares find their nearest blocker with the lowest bit,
// rays towards lower squares with the highest.
enum class RayDir : u8 { Up, Down };

// Nearest occupied square along a ray from s, or -1 when the ray is empty.
template <RayDir D> constexpr int nearest_blocker(const masks_detail::Table& table, int s, u64 occupied) {
  const u64 blockers = occupied & table[s];
  if (!blockers) return -1;
  return D == RayDir::Up ? lowest_square(blockers) : highest_square(blockers);
}
