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
  // Squares ahead of a pawn on its file, towards the opponent.
  static constexpr const masks_detail::Table& ahead = ray_north;
};

template <> struct PawnTraits<BLACK> {
  static constexpr const eval_detail::Table<i8>* place[PAWN_TABLES] = {
      &black_pawn_end_table, &black_pawn_queenside_table, &black_pawn_centre_table, &black_pawn_kingside_table};
  static constexpr const eval_detail::Table<i16>& passed_pawn = black_passed_pawn_table;
  static constexpr const masks_detail::Table& ahead = ray_south;
};

// Pawn terms of one pair of pawn sets, each good for its side when positive.
// All-zero is the true entry of two empty sets, so a zeroed cache is valid.
struct PawnEntry {
  u64 pawns[2];                   // by Side: the sets the terms belong to
  i16 structure[2];               // free files, passed bonus and doubled pawns
  i16 placement[2][PAWN_TABLES];  // sum of the side's pawns on each table
};

namespace eval_detail {

// Side S's terms with own and their pawns: open file, free neighbours and
// passed bonus per pawn, doubled files, and the placement sums.
template <Side S> inline void pawn_side_terms(PawnEntry& e, u64 own, u64 theirs) {
  using namespace eval_params;
  using P = PawnTraits<S>;
  int structure = 0;
  int placement[PAWN_TABLES] = {};
  u8 file_count[8] = {};
  for (u64 set = own; set; set &= set - 1) {
    const int s = lowest_square(set);
    const int f = file_of(s);
    for (int t = 0; t < PAWN_TABLES; ++t) placement[t] += (*P::place[t])[s];
    if (!(theirs & P::ahead[s])) {
      structure += FREE_FILE;
      int n = (f == 0 || f == 7) ? 1 : 0;
      if (f > 0 && !(theirs & P::ahead[s - 1])) {
        structure += FREE_FILE;
        ++n;
      }
      if (f < 7 && !(theirs & P::ahead[s + 1])) {
        structure += FREE_FILE;
        ++n;
      }
      if (n == PASSED_FREE_FILES) structure += P::passed_pawn[s];
    }
    ++file_count[f];
  }
  for (int f = 0; f < 8; ++f)
    if (file_count[f] >= 2) structure -= DOUBLED_PAWNS;
  e.pawns[S] = own;
  e.structure[S] = static_cast<i16>(structure);
  for (int t = 0; t < PAWN_TABLES; ++t) e.placement[S][t] = static_cast<i16>(placement[t]);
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
  static std::size_t index_of(u64 white_pawns, u64 black_pawns) {
    const u64 mixed = (white_pawns ^ (black_pawns * 0x9e3779b97f4a7c15ULL)) * 0xff51afd7ed558ccdULL;
    return static_cast<std::size_t>(mixed >> (64 - INDEX_BITS));
  }
  std::array<PawnEntry, std::size_t{1} << INDEX_BITS> entries_{};
};
