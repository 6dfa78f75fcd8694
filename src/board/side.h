// Colour traits: one template serves both colours; each trait names the
// own and opposing sets and the squares that differ between the mirrors.
#pragma once

#include <type_traits>

#include "board/types.h"

template <Side S> struct SideTraits;

template <> struct SideTraits<WHITE> {
  static constexpr Side us = WHITE;
  static constexpr Side them = BLACK;
  static constexpr int forward = 8;  // one rank towards the opponent
  static constexpr int double_step_from_rank = 1;
  static constexpr int promotion_from_rank = 6;            // pawns on this rank promote
  static constexpr int en_passant_rank = 4;                // rank a pawn captures en passant from
  static constexpr u8 en_passant_target_rank = 2;          // rank of the passed-over square
  static constexpr int rook_long = 0, rook_long_to = 3;    // a1 -> d1
  static constexpr int rook_short = 7, rook_short_to = 5;  // h1 -> f1
  static constexpr int king_home = 4;
  static constexpr int castle_long_to = 2, castle_short_to = 6;
  static constexpr int back_rank = 0;
  // The square a White square stands for on this side's half (g1 stays g1).
  static constexpr int relative(int white_square) { return white_square; }

  template <class B> static auto& all(B& b) { return b.all_white_piece; }
  template <class B> static auto& pieces(B& b) { return b.white_piece; }
  template <class B> static auto& names(B& b) { return b.white_name_from_coord; }
  template <class B> static auto& material(B& b) { return b.value_white_material; }
  template <class B> static auto& castle_long(B& b) { return b.castling_Q; }
  template <class B> static auto& castle_short(B& b) { return b.castling_K; }
};

template <> struct SideTraits<BLACK> {
  static constexpr Side us = BLACK;
  static constexpr Side them = WHITE;
  static constexpr int forward = -8;
  static constexpr int double_step_from_rank = 6;
  static constexpr int promotion_from_rank = 1;
  static constexpr int en_passant_rank = 3;
  static constexpr u8 en_passant_target_rank = 5;
  static constexpr int rook_long = 56, rook_long_to = 59;    // a8 -> d8
  static constexpr int rook_short = 63, rook_short_to = 61;  // h8 -> f8
  static constexpr int king_home = 60;
  static constexpr int castle_long_to = 58, castle_short_to = 62;
  static constexpr int back_rank = 7;
  static constexpr int relative(int white_square) { return white_square ^ 56; }  // g1 -> g8

  template <class B> static auto& all(B& b) { return b.all_black_piece; }
  template <class B> static auto& pieces(B& b) { return b.black_piece; }
  template <class B> static auto& names(B& b) { return b.black_name_from_coord; }
  template <class B> static auto& material(B& b) { return b.value_black_material; }
  template <class B> static auto& castle_long(B& b) { return b.castling_q; }
  template <class B> static auto& castle_short(B& b) { return b.castling_k; }
};

// A side as a type, so that a runtime side can pick a template instance.
template <Side S> using SideConstant = std::integral_constant<Side, S>;

// Calls f with the side as a compile-time constant: with_side(s, [&](auto side)
// { return generate_all<side>(...); }) replaces a "white ? X<WHITE> : X<BLACK>".
template <class F> inline decltype(auto) with_side(Side s, F&& f) {
  if (s == WHITE) return f(SideConstant<WHITE>{});
  return f(SideConstant<BLACK>{});
}
