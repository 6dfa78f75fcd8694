// Static evaluation: the positional score of the live position from White's
// point of view, material excluded. Inline because quiescence calls it at every node.
#pragma once

#include "board/masks.h"
#include "board/side.h"
#include "board/types.h"
#include "eval/tables.h"

// Opponent material at or below this puts a side's king and pawns on the endgame tables.
inline constexpr int ENDGAME_MATERIAL = 1800;

template <Side S>
struct EvalTraits;

template <>
struct EvalTraits<WHITE> {
  static constexpr const eval_detail::Table<i8>& king_end = king_end_table;
  static constexpr const eval_detail::Table<i8>& king_mid = king_mid_table;
  static constexpr const eval_detail::Table<i8>& pawn_end = pawn_end_table;
  static constexpr const eval_detail::Table<i8>& pawn_queenside = pawn_queenside_table;
  static constexpr const eval_detail::Table<i8>& pawn_centre = pawn_centre_table;
  static constexpr const eval_detail::Table<i8>& pawn_kingside = pawn_kingside_table;
  static constexpr const eval_detail::Table<i16>& passed_pawn = passed_pawn_table;
  static constexpr const eval_detail::Table<i8>& bishop = bishop_table;
  static constexpr const eval_detail::Table<i8>& knight = knight_table;
  // Squares ahead of a pawn on its file, towards the opponent.
  static constexpr const masks_detail::Table& ahead = ray_north;
};

template <>
struct EvalTraits<BLACK> {
  static constexpr const eval_detail::Table<i8>& king_end = black_king_end_table;
  static constexpr const eval_detail::Table<i8>& king_mid = black_king_mid_table;
  static constexpr const eval_detail::Table<i8>& pawn_end = black_pawn_end_table;
  static constexpr const eval_detail::Table<i8>& pawn_queenside = black_pawn_queenside_table;
  static constexpr const eval_detail::Table<i8>& pawn_centre = black_pawn_centre_table;
  static constexpr const eval_detail::Table<i8>& pawn_kingside = black_pawn_kingside_table;
  static constexpr const eval_detail::Table<i16>& passed_pawn = black_passed_pawn_table;
  static constexpr const eval_detail::Table<i8>& bishop = black_bishop_table;
  static constexpr const eval_detail::Table<i8>& knight = black_knight_table;
  static constexpr const masks_detail::Table& ahead = ray_south;
};

namespace eval_detail {

// White's square for White, its rank mirror for Black (g1 -> g8).
template <Side S>
constexpr int home(int white_square) {
  return S == WHITE ? white_square : white_square ^ 56;
}

// Middlegame king safety: rook-corner penalties and the pawn shelter on the
// three squares one step ahead, taken by number (so an edge-file king tests a
// square at the far edge). The west step is skipped on the a-file corner, the
// east step on the h-file corner; a square off the board (king on the last
// rank) counts as a missing pawn.
template <Side S>
inline int king_safety_penalty(int k) {
  using T = SideTraits<S>;
  const u64 rooks = T::pieces(bitboard)[ROOK];
  int p = 0;
  if ((rooks & (square_bit[home<S>(6)] | square_bit[home<S>(7)])) && (k == home<S>(5) || k == home<S>(6))) p += 50;
  if ((rooks & (square_bit[home<S>(0)] | square_bit[home<S>(1)])) &&
      (k == home<S>(1) || k == home<S>(2) || k == home<S>(3)))
    p += 50;

  const u8* names = T::names(bitboard);
  auto missing = [names](int q) { return static_cast<unsigned>(q) > 63u || names[q] != PAWN; };
  if (k != home<S>(0) && missing(k + T::forward - 1)) p += 20;
  if (missing(k + T::forward)) p += 20;
  if (k != home<S>(7) && missing(k + T::forward + 1)) p += 20;
  return p;
}

// King placement and safety, good for S when positive.
template <Side S>
inline int king_score(int k, bool endgame) {
  using E = EvalTraits<S>;
  if (endgame) return E::king_end[k];
  return E::king_mid[k] - king_safety_penalty<S>(k);
}

// Pawn placement, open file, free neighbours and passed bonus, good for S;
// counts each pawn for its file. k is the own king's square or -1.
template <Side S>
inline int pawn_score(int k, bool endgame, u8 (&file_count)[8]) {
  using T = SideTraits<S>;
  using E = EvalTraits<S>;
  const Table<i8>* place = &E::pawn_centre;
  if (endgame)
    place = &E::pawn_end;
  else if (k == home<S>(0) || k == home<S>(1) || k == home<S>(2))
    place = &E::pawn_queenside;
  else if (k == home<S>(6) || k == home<S>(7))
    place = &E::pawn_kingside;

  const u64 theirs = SideTraits<T::them>::pieces(bitboard)[PAWN];
  int v = 0;
  for (u64 set = T::pieces(bitboard)[PAWN]; set; set &= set - 1) {
    const int s = lowest_square(set);
    const int f = file_of(s);
    v += (*place)[s];
    if (!(theirs & E::ahead[s])) {
      v += 10;
      int n = (f == 0 || f == 7) ? 1 : 0;
      if (f > 0 && !(theirs & E::ahead[s - 1])) {
        v += 10;
        ++n;
      }
      if (f < 7 && !(theirs & E::ahead[s + 1])) {
        v += 10;
        ++n;
      }
      if (n == 2) v += E::passed_pawn[s];
    }
    ++file_count[f];
  }
  return v;
}

// Squares a rook on s reaches up and down its file, up to and including the
// first piece of either colour, not counting a square of its own side.
template <Side S>
inline int rook_file_count(int s) {
  const u64 occupied = bitboard.all_piece;
  const u64 own = SideTraits<S>::all(bitboard);
  int c;
  if (const u64 up = occupied & ray_north[s]) {
    const int b = lowest_square(up);
    c = ((b - s) >> 3) - static_cast<int>((own >> b) & 1);
  } else {
    c = 7 - rank_of(s);
  }
  if (const u64 down = occupied & ray_south[s]) {
    const int b = highest_square(down);
    c += ((s - b) >> 3) - static_cast<int>((own >> b) & 1);
  } else {
    c += rank_of(s);
  }
  return c;
}

template <Side S>
inline int rook_score() {
  int v = 0;
  for (u64 set = SideTraits<S>::pieces(bitboard)[ROOK]; set; set &= set - 1) v += rook_file_count<S>(lowest_square(set));
  return v;
}

template <Side S>
inline int minor_score() {
  using E = EvalTraits<S>;
  const u64* pieces = SideTraits<S>::pieces(bitboard);
  int v = 0;
  for (u64 set = pieces[BISHOP]; set; set &= set - 1) v += E::bishop[lowest_square(set)];
  for (u64 set = pieces[KNIGHT]; set; set &= set - 1) v += E::knight[lowest_square(set)];
  return v;
}

}  // namespace eval_detail

// Positional score of `bitboard`, White's point of view; add the material
// balance for a full static score.
inline i32 evaluate_position() {
  using namespace eval_detail;
  // Each side's phase is set by the opponent's material.
  const bool white_endgame = bitboard.value_black_material <= ENDGAME_MATERIAL;
  const bool black_endgame = bitboard.value_white_material <= ENDGAME_MATERIAL;
  const u64 white_king = bitboard.white_piece[KING];
  const u64 black_king = bitboard.black_piece[KING];
  const int wk = white_king ? lowest_square(white_king) : -1;
  const int bk = black_king ? lowest_square(black_king) : -1;

  int e = 0;
  if (wk >= 0) e += king_score<WHITE>(wk, white_endgame);
  if (bk >= 0) e -= king_score<BLACK>(bk, black_endgame);

  u8 white_files[8] = {};
  u8 black_files[8] = {};
  e += pawn_score<WHITE>(wk, white_endgame, white_files);
  e -= pawn_score<BLACK>(bk, black_endgame, black_files);
  for (int f = 0; f < 8; ++f) {
    if (white_files[f] >= 2) e -= 10;
    if (black_files[f] >= 2) e += 10;
  }

  e += rook_score<WHITE>();
  e += minor_score<WHITE>();
  e -= rook_score<BLACK>();
  e -= minor_score<BLACK>();
  return e;
}
