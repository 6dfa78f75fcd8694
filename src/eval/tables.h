// Evaluation tables: written as charts with rank 8 on top (White's view),
// turned into square-indexed arrays (a1 = 0) and mirrored for Black at compile time.
#pragma once

#include <array>

#include "board/types.h"

namespace eval_detail {

template <class T> using Table = std::array<T, 64>;

// Chart row 0 is rank 8, so chart index (7 - rank) * 8 + file = s ^ 56.
template <class T> constexpr Table<T> from_chart(const T (&chart)[64]) {
  Table<T> t{};
  for (int s = 0; s < 64; ++s) t[s] = chart[s ^ 56];
  return t;
}

// Black's entry for s is White's entry for the square on the same file,
// mirrored rank (a8 <-> a1, h7 <-> h2).
template <class T> constexpr Table<T> mirror(const Table<T>& white) {
  Table<T> t{};
  for (int s = 0; s < 64; ++s) t[s] = white[s ^ 56];
  return t;
}

// clang-format off
constexpr i8 king_end_chart[64] = {
   0,  0,  0,  0,  0,  0,  0,  0,   // 8
   0,  1,  1,  1,  1,  1,  1,  0,   // 7
   0,  1,  2,  2,  2,  2,  1,  0,   // 6
   0,  1,  2,  3,  3,  2,  1,  0,   // 5
   0,  1,  2,  3,  3,  2,  1,  0,   // 4
   0,  1,  2,  2,  2,  2,  1,  0,   // 3
   0,  1,  1,  1,  1,  1,  1,  0,   // 2
   0,  0,  0,  0,  0,  0,  0,  0,   // 1
// a   b   c   d   e   f   g   h
};

constexpr i8 king_mid_chart[64] = {
 -20,-20,-20,-20,-20,-20,-20,-20,   // 8
 -20,-20,-20,-20,-20,-20,-20,-20,   // 7
 -20,-20,-20,-20,-20,-20,-20,-20,   // 6
 -20,-20,-20,-20,-20,-20,-20,-20,   // 5
 -20,-20,-20,-20,-20,-20,-20,-20,   // 4
 -20,-20,-20,-20,-20,-20,-20,-20,   // 3
 -15,-15,-15,-10,-10,-10,-15,-15,   // 2
  30, 30, 30,  0,  0,  0, 30, 30,   // 1
// a   b   c   d   e   f   g   h
};

constexpr i8 pawn_end_chart[64] = {
   0,  0,  0,  0,  0,  0,  0,  0,   // 8
  50, 50, 50, 50, 50, 50, 50, 50,   // 7
  25, 25, 25, 25, 25, 25, 25, 25,   // 6
  20, 20, 20, 20, 20, 20, 20, 20,   // 5
  15, 15, 15, 15, 15, 15, 15, 15,   // 4
  10, 10, 10, 10, 10, 10, 10, 10,   // 3
   0,  0,  0,  0,  0,  0,  0,  0,   // 2
   0,  0,  0,  0,  0,  0,  0,  0,   // 1
// a   b   c   d   e   f   g   h
};

// Middlegame pawns, own king on a1, b1 or c1.
constexpr i8 pawn_queenside_chart[64] = {
   0,  0,  0,  0,  0,  0,  0,  0,   // 8
   0,  0,  0, 19, 19,  5,  5,  5,   // 7
   0,  0,  0, 18, 18,  4,  4,  4,   // 6
   0,  0,  0, 17, 17,  3,  3,  3,   // 5
   0,  0,  0, 16, 16,  2,  2,  2,   // 4
   0,  0,  0, 15, 15,  1,  1,  1,   // 3
   0,  0,  0,  0,  0,  0,  0,  0,   // 2
   0,  0,  0,  0,  0,  0,  0,  0,   // 1
// a   b   c   d   e   f   g   h
};

// Middlegame pawns, own king on d1, e1, f1 or off the first rank.
constexpr i8 pawn_centre_chart[64] = {
   0,  0,  0,  0,  0,  0,  0,  0,   // 8
   0,  0,  0,  0,  0,  0,  0,  0,   // 7
   0,  0,  0,  0,  0,  0,  0,  0,   // 6
   0,  0,  0,  0,  0,  0,  0,  0,   // 5
   0,  0,  0, 16, 16,  0,  0,  0,   // 4
   0,  0,  0, 15, 15,  0,  0,  0,   // 3
   0,  0,  0,  0,  0,  0,  0,  0,   // 2
   0,  0,  0,  0,  0,  0,  0,  0,   // 1
// a   b   c   d   e   f   g   h
};

// Middlegame pawns, own king on g1 or h1.
constexpr i8 pawn_kingside_chart[64] = {
   0,  0,  0,  0,  0,  0,  0,  0,   // 8
   5,  5,  5, 19, 19,  0,  0,  0,   // 7
   4,  4,  4, 18, 18,  0,  0,  0,   // 6
   3,  3,  3, 17, 17,  0,  0,  0,   // 5
   2,  2,  2, 16, 16,  0,  0,  0,   // 4
   1,  1,  1, 15, 15,  0,  0,  0,   // 3
   0,  0,  0,  0,  0,  0,  0,  0,   // 2
   0,  0,  0,  0,  0,  0,  0,  0,   // 1
// a   b   c   d   e   f   g   h
};

constexpr i16 passed_pawn_chart[64] = {
   0,  0,  0,  0,  0,  0,  0,  0,   // 8
 100,100,100,100,100,100,100,100,   // 7
  50, 50, 50, 50, 50, 50, 50, 50,   // 6
  40, 40, 40, 40, 40, 40, 40, 40,   // 5
  30, 30, 30, 30, 30, 30, 30, 30,   // 4
  20, 20, 20, 20, 20, 20, 20, 20,   // 3
   0,  0,  0,  0,  0,  0,  0,  0,   // 2
   0,  0,  0,  0,  0,  0,  0,  0,   // 1
// a   b   c   d   e   f   g   h
};

constexpr i8 bishop_chart[64] = {
  11,  0,  0,  0,  0,  0,  0, 11,   // 8
   0, 13, 11, 11, 11, 11, 13, 10,   // 7
   0, 11, 12, 12, 12, 12, 11, 10,   // 6
   0, 12, 13, 14, 14, 13, 12, 10,   // 5
   0, 12, 13, 14, 14, 13, 12,  0,   // 4
   0, 11, 12, 12, 12, 12, 11,  0,   // 3
   0, 13, 11, 11, 11, 11, 13,  0,   // 2
  11,  0,  0,  0,  0,  0,  0, 11,   // 1
// a   b   c   d   e   f   g   h
};

constexpr i8 knight_chart[64] = {
  11, 11, 11, 11, 11, 11, 11, 11,   // 8
  11, 12, 12, 12, 12, 12, 12, 11,   // 7
  11, 12, 13, 13, 13, 13, 12, 11,   // 6
  11, 12, 13, 14, 14, 13, 12, 11,   // 5
   0, 11, 12, 13, 13, 12, 11,  0,   // 4
   0, 11, 12, 12, 12, 12, 11,  0,   // 3
   0, 11, 11, 11, 11, 11, 11,  0,   // 2
   0,  0,  0,  0,  0,  0,  0,  0,   // 1
// a   b   c   d   e   f   g   h
};
// clang-format on

// Black's bishop table: the mirror, but h2, h3 and h4 hold 0 (not an exact mirror there).
constexpr Table<i8> black_bishop() {
  Table<i8> t = mirror(from_chart(bishop_chart));
  t[15] = t[23] = t[31] = 0;
  return t;
}

}  // namespace eval_detail

inline constexpr eval_detail::Table<i8> king_end_table = eval_detail::from_chart(eval_detail::king_end_chart);
inline constexpr eval_detail::Table<i8> king_mid_table = eval_detail::from_chart(eval_detail::king_mid_chart);
inline constexpr eval_detail::Table<i8> pawn_end_table = eval_detail::from_chart(eval_detail::pawn_end_chart);
inline constexpr eval_detail::Table<i8> pawn_queenside_table =
    eval_detail::from_chart(eval_detail::pawn_queenside_chart);
inline constexpr eval_detail::Table<i8> pawn_centre_table = eval_detail::from_chart(eval_detail::pawn_centre_chart);
inline constexpr eval_detail::Table<i8> pawn_kingside_table = eval_detail::from_chart(eval_detail::pawn_kingside_chart);
inline constexpr eval_detail::Table<i16> passed_pawn_table = eval_detail::from_chart(eval_detail::passed_pawn_chart);
inline constexpr eval_detail::Table<i8> bishop_table = eval_detail::from_chart(eval_detail::bishop_chart);
inline constexpr eval_detail::Table<i8> knight_table = eval_detail::from_chart(eval_detail::knight_chart);

inline constexpr eval_detail::Table<i8> black_king_end_table = eval_detail::mirror(king_end_table);
inline constexpr eval_detail::Table<i8> black_king_mid_table = eval_detail::mirror(king_mid_table);
inline constexpr eval_detail::Table<i8> black_pawn_end_table = eval_detail::mirror(pawn_end_table);
inline constexpr eval_detail::Table<i8> black_pawn_queenside_table = eval_detail::mirror(pawn_queenside_table);
inline constexpr eval_detail::Table<i8> black_pawn_centre_table = eval_detail::mirror(pawn_centre_table);
inline constexpr eval_detail::Table<i8> black_pawn_kingside_table = eval_detail::mirror(pawn_kingside_table);
inline constexpr eval_detail::Table<i16> black_passed_pawn_table = eval_detail::mirror(passed_pawn_table);
inline constexpr eval_detail::Table<i8> black_bishop_table = eval_detail::black_bishop();
inline constexpr eval_detail::Table<i8> black_knight_table = eval_detail::mirror(knight_table);

// Spot checks that the charts were read the right way up.
static_assert(king_mid_table[4] == 0 && king_mid_table[6] == 30 && king_mid_table[11] == -10);
static_assert(pawn_centre_table[28] == 16 && pawn_centre_table[20] == 15);
static_assert(passed_pawn_table[48] == 100 && black_passed_pawn_table[8] == 100);
static_assert(knight_table[24] == 0 && knight_table[32] == 11 && black_knight_table[32] == 0);
static_assert(bishop_table[55] == 10 && bishop_table[15] == 0);
static_assert(black_bishop_table[15] == 0 && black_bishop_table[23] == 0 && black_bishop_table[31] == 0 &&
              black_bishop_table[39] == 0 && black_bishop_table[47] == 0 && black_bishop_table[55] == 0);
