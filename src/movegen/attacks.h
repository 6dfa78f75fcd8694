// Whether a king or a castling square is attacked, by table lookups and one
// bit scan per ray.
#pragma once

#include "board/masks.h"
#include "board/position.h"
#include "board/side.h"
#include "board/types.h"

namespace movegen_detail {

// Code of the opponent piece nearest to s along a ray when it is one of the
// two sliders that move along it, else 0.
template <RayDir D>
inline u8 slider_on_ray(const masks_detail::Table& ray, int s, u64 occupied, u64 theirs, const u8* names, u8 slider) {
  const int blocker = nearest_blocker<D>(ray, s, occupied);
  if (blocker < 0 || !(theirs & square_bit[blocker])) return 0;
  const u8 c = names[blocker];
  return (c == slider || c == QUEEN) ? c : 0;
}

// Attacks by the pieces of side A on square s, in the fixed order: straight
// rays, diagonals, knights, king; pawns are tested by the callers.
template <Side A> inline u8 piece_attacker(const Position& pos, int s) {
  const u64 occ = pos.occupied(), theirs = pos.occupancy<A>();
  const u8* names = pos.piece_codes<A>();
  const u64 queens = pos.pieces<A>(QUEEN);
  // Rays that hold no slider of their kind cannot answer; skipping them keeps
  // the answer and the order of the tests.
  if (straight_lines[s] & (pos.pieces<A>(ROOK) | queens)) {
    if (u8 c = slider_on_ray<RayDir::Up>(ray_north, s, occ, theirs, names, ROOK)) return c;
    if (u8 c = slider_on_ray<RayDir::Down>(ray_west, s, occ, theirs, names, ROOK)) return c;
    if (u8 c = slider_on_ray<RayDir::Down>(ray_south, s, occ, theirs, names, ROOK)) return c;
    if (u8 c = slider_on_ray<RayDir::Up>(ray_east, s, occ, theirs, names, ROOK)) return c;
  }
  if (diagonal_lines[s] & (pos.pieces<A>(BISHOP) | queens)) {
    if (u8 c = slider_on_ray<RayDir::Up>(ray_north_east, s, occ, theirs, names, BISHOP)) return c;
    if (u8 c = slider_on_ray<RayDir::Up>(ray_north_west, s, occ, theirs, names, BISHOP)) return c;
    if (u8 c = slider_on_ray<RayDir::Down>(ray_south_west, s, occ, theirs, names, BISHOP)) return c;
    if (u8 c = slider_on_ray<RayDir::Down>(ray_south_east, s, occ, theirs, names, BISHOP)) return c;
  }
  if (knight_attack[s] & pos.pieces<A>(KNIGHT)) return KNIGHT;
  if (king_attack[s] & pos.pieces<A>(KING)) return KING;
  return 0;
}

}  // namespace movegen_detail

// Pawn-test bounds for a king: the White test is skipped on rank 8, the Black
// one below square 14 (squares 8 to 13 included, so not an exact mirror).
template <Side S> struct KingPawnTest;
template <> struct KingPawnTest<WHITE> {
  static bool applies(int k) { return k <= 55; }
};
template <> struct KingPawnTest<BLACK> {
  static bool applies(int k) { return k >= 14; }
};

// Code of the first attacker of side S's king, 0 if none (or if S has no king).
template <Side S> inline u8 king_attacked(const Position& pos) {
  constexpr Side them = SideTraits<S>::them;
  const u64 king = pos.pieces<S>(KING);
  if (!king) return 0;
  const int k = lowest_square(king);
  if (u8 c = movegen_detail::piece_attacker<them>(pos, k)) return c;
  if (KingPawnTest<S>::applies(k)) {
    const u8* names = pos.piece_codes<them>();
    // The pawn diagonals towards the opponent: west (+7 / -9) then east (+9 / -7).
    if constexpr (S == WHITE) {
      if (file_of(k) != 0 && names[k + 7] == PAWN) return PAWN;
      if (file_of(k) != 7 && names[k + 9] == PAWN) return PAWN;
    } else {
      if (file_of(k) != 7 && names[k - 7] == PAWN) return PAWN;
      if (file_of(k) != 0 && names[k - 9] == PAWN) return PAWN;
    }
  }
  return 0;
}

// The side to move's king.
inline bool in_check(const Position& pos) {
  return with_side(pos.side_to_move(), [&](auto side) { return king_attacked<side>(pos) != 0; });
}

// A side not in check cannot expose its king with a piece other than the king
// that leaves a square off every line through the king, except by en
// passant, which also empties the victim's square: such a move of side S is
// legal without a test. The answer is the same before and after the move.
template <Side S> inline bool legal_without_test(const Position& pos, Move m, bool was_in_check) {
  if (was_in_check || move_piece(m) == KING || move_kind(m) == MOVE_TAKING_PASSAGE) return false;
  const u64 king = pos.pieces<S>(KING);
  if (!king) return true;
  const int k = lowest_square(king);
  return !((straight_lines[k] | diagonal_lines[k]) & square_bit[move_from(m)]);
}

// Legality of a move side S has just made, as !king_attacked<S> answers it.
template <Side S> inline bool legal_after_make(const Position& pos, Move m, bool was_in_check) {
  return legal_without_test<S>(pos, m, was_in_check) || !king_attacked<S>(pos);
}

// Whether side A attacks square q (q lies on no edge file: a castling square).
template <Side A> inline bool square_attacked_by(const Position& pos, int q) {
  if (movegen_detail::piece_attacker<A>(pos, q)) return true;
  const u8* names = pos.piece_codes<A>();
  const int ahead = -SideTraits<A>::forward;  // towards the attacker's pawns
  return names[q + ahead - 1] == PAWN || names[q + ahead + 1] == PAWN;
}
