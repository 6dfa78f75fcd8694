// The pawn terms that depend on the two pawn sets alone, and a cache of them
// keyed by both sets: the structure terms (free files, passed bonus, doubled
// pawns) and each side's placement sum on every pawn table. Which table
// applies depends on the king and the phase, so the evaluation picks it.
#pragma once

#include <array>

#include "board/masks.h"
#include "board/side.h"
#include "board/types.h"
#include "eval/params.h"
#include "eval/tables.h"

// The placement tables of a side's pawns.
enum PawnTable : u8 { PAWN_TABLE_END, PAWN_TABLE_QUEENSIDE, PAWN_TABLE_CENTRE, PAWN_TABLE_KINGSIDE, PAWN_TABLES };

template <Side S> struct PawnTraits;

template <> struct PawnTraits<WHITE> {
  static constexpr const eval_detail::Table<i8>* place[PAWN_TABLES] = {&pawn_end_table, &pawn_queenside_table,
                                                                       &pawn_centre_table, &pawn_kingside_table};
  static constexpr const eval_detail::Table<i16>& passed_pawn = passed_pawn_table;
  // The squares behind the pieces of set on their files (towards this side's
  // first rank), their own squares excluded.
  static constexpr u64 behind(u64 set) {
    set >>= 8;
    set |= set >> 8;
    set |= set >> 16;
    return set | set >> 32;
  }
};

template <> struct PawnTraits<BLACK> {
  static constexpr const eval_detail::Table<i8>* place[PAWN_TABLES] = {
      &black_pawn_end_table, &black_pawn_queenside_table, &black_pawn_centre_table, &black_pawn_kingside_table};
  static constexpr const eval_detail::Table<i16>& passed_pawn = black_passed_pawn_table;
  static constexpr u64 behind(u64 set) {
    set <<= 8;
    set |= set << 8;
    set |= set << 16;
    return set | set << 32;
  }
};

// Pawn terms of one pair of pawn sets, each good for its side when positive.
// All-zero is the true entry of two empty sets, so a zeroed cache is valid.
struct PawnEntry {
  u64 pawns[2];                   // by Side: the sets the terms belong to
  i16 structure[2];               // free files, passed bonus and doubled pawns
  i16 placement[2][PAWN_TABLES];  // sum of the side's pawns on each table
};

namespace eval_detail {

using namespace eval_params;

// A pawn's placement on its four tables in one word, a 16-bit field per
// table, each value raised by PLACEMENT_BIAS: the fields of a sum over up to
// 64 pawns stay within 0 and 16320, so they never carry into each other.
inline constexpr int PLACEMENT_BIAS = 128;
template <Side S> inline constexpr std::array<u64, 64> placement_fields = [] {
  std::array<u64, 64> t{};
  for (int s = 0; s < 64; ++s)
    for (int table = 0; table < PAWN_TABLES; ++table)
      t[s] |= static_cast<u64>((*PawnTraits<S>::place[table])[s] + PLACEMENT_BIAS) << (16 * table);
  return t;
}();

// The pawns with N free neighbouring files, given those whose west and whose
// east neighbour is free (an edge counting as a free neighbour).
template <int N> constexpr u64 with_free_neighbours(u64 west, u64 east) {
  static_assert(N >= 0 && N <= 2, "a pawn has two neighbouring files");
  if constexpr (N == 2)
    return west & east;
  else if constexpr (N == 1)
    return west ^ east;
  else
    return ~(west | east);
}

// Side S's terms with own and their pawns. A pawn whose file is free ahead
// (no pawn of theirs in front of it) scores FREE_FILE, and FREE_FILE again
// for each neighbouring file free ahead of its square; with
// PASSED_FREE_FILES free neighbours (an edge counting as one) it takes its
// passed bonus. Each file with two pawns or more costs DOUBLED_PAWNS. The
// tests are taken on whole sets at once, the placement sums as one word.
template <Side S> inline void pawn_side_terms(PawnEntry& e, u64 own, u64 theirs) {
  using P = PawnTraits<S>;
  const u64 blocked = P::behind(theirs);  // squares with a pawn of theirs ahead
  const u64 free = own & ~blocked;
  const u64 west_free = ~(blocked << 1) & ~FILE_A_SQUARES, east_free = ~(blocked >> 1) & ~FILE_H_SQUARES;
  int structure = FREE_FILE * (count_squares(free) + count_squares(free & west_free) + count_squares(free & east_free));
  structure -= DOUBLED_PAWNS * count_squares(fold_to_byte(own & P::behind(own)));
  const u64 passed =
      free & with_free_neighbours<PASSED_FREE_FILES>(west_free | FILE_A_SQUARES, east_free | FILE_H_SQUARES);
  for_each_square(passed, [&](int s) { structure += P::passed_pawn[s]; });
  u64 fields = 0;
  for_each_square(own, [&](int s) { fields += placement_fields<S>[s]; });
  const int bias = PLACEMENT_BIAS * count_squares(own);
  e.pawns[S] = own;
  e.structure[S] = static_cast<i16>(structure);
  for (int t = 0; t < PAWN_TABLES; ++t)
    e.placement[S][t] = static_cast<i16>(static_cast<int>((fields >> (16 * t)) & 0xffff) - bias);
}

}  // namespace eval_detail

inline PawnEntry pawn_entry(u64 white_pawns, u64 black_pawns) {
  PawnEntry e;
  eval_detail::pawn_side_terms<WHITE>(e, white_pawns, black_pawns);
  eval_detail::pawn_side_terms<BLACK>(e, black_pawns, white_pawns);
  return e;
}

// Direct-mapped; an entry is used only when both of its sets match exactly.
class PawnCache {
 public:
  const PawnEntry& probe(u64 white_pawns, u64 black_pawns) {
    PawnEntry& e = entries_[index_of(white_pawns, black_pawns)];
    if (e.pawns[WHITE] != white_pawns || e.pawns[BLACK] != black_pawns) e = pawn_entry(white_pawns, black_pawns);
    return e;
  }

 private:
  static constexpr int INDEX_BITS = eval_params::PAWN_CACHE_INDEX_BITS;
  // Multiplicative hashing of both sets: the top bits of the product index.
  // A 32-bit target, where a 64-bit product takes three multiplies, first
  // folds each set onto one word.
  static std::size_t index_of(u64 white_pawns, u64 black_pawns) {
    if constexpr (NATIVE_64_BIT) {
      const u64 mixed = (white_pawns ^ (black_pawns * 0x9e3779b97f4a7c15ULL)) * 0xff51afd7ed558ccdULL;
      return static_cast<std::size_t>(mixed >> (64 - INDEX_BITS));
    }
    const u32 white = static_cast<u32>(white_pawns) ^ static_cast<u32>(white_pawns >> 32);
    const u32 black = static_cast<u32>(black_pawns) ^ static_cast<u32>(black_pawns >> 32);
    return static_cast<std::size_t>(((white ^ (black * 0x9e3779b1u)) * 0x85ebca6bu) >> (32 - INDEX_BITS));
  }
  std::array<PawnEntry, std::size_t{1} << INDEX_BITS> entries_{};
};
