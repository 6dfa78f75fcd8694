// Slider attack sets, and whether a king or a castling square is attacked,
// by table lookups and one bit scan per ray.
#pragma once

#include <array>

#include "board/masks.h"
#include "board/position.h"
#include "board/side.h"
#include "board/types.h"
#include "movegen/magics.h"

namespace movegen_detail {

// The file through a square without the square itself.
inline constexpr masks_detail::Table file_line = [] {
  masks_detail::Table t{};
  for (int s = 0; s < 64; ++s) t[s] = ray_north[s] | ray_south[s];
  return t;
}();

// Squares a slider on a file reaches along its rank, by its file and the
// occupancy byte of that rank. The edge squares never block, so a quarter of
// the table would do; the whole byte as index spares a shift and a mask.
inline constexpr std::array<std::array<u8, 256>, 8> rank_reach = [] {
  std::array<std::array<u8, 256>, 8> t{};
  for (int file = 0; file < 8; ++file)
    for (int occupied = 0; occupied < 256; ++occupied)
      for (const int step : {1, -1})
        for (int f = file + step; f >= 0 && f < 8; f += step) {
          t[file][occupied] = static_cast<u8>(t[file][occupied] | (1 << f));
          if (occupied & (1 << f)) break;
        }
  return t;
}();

// Attacks along a file (line, without the slider's own bit). Subtracting the
// bit from the line's pieces clears the line up to the first piece above the
// slider and sets the squares between; the same on the rank-reversed board
// reaches down.
inline u64 line_attacks(u64 occupied, u64 line, u64 bit) {
  u64 up = occupied & line;
  u64 down = __builtin_bswap64(up);
  up -= bit;
  down -= __builtin_bswap64(bit);
  return (up ^ __builtin_bswap64(down)) & line;
}

}  // namespace movegen_detail

// The squares a rook on s reaches along its file, up to and including the
// first piece either way, as a byte by rank (rank 1 in bit 0): the file's
// occupancy gathered onto a byte, which the rank table answers with ranks
// for files.
inline u32 file_reach(int s, u64 occupied) {
  return movegen_detail::rank_reach[rank_of(s)][file_byte(occupied, file_of(s))];
}

namespace movegen_detail {

// The file's reach placed on the slider's file. The shift stays within each
// half, so it shifts the two 32-bit halves on their own.
inline u64 file_attacks(u64 occupied, int s) {
  const u64 squares = file_a_squares_of_byte[file_reach(s, occupied)];
  const int file = file_of(s);
  return (u64{static_cast<u32>(squares >> 32) << file} << 32) | (static_cast<u32>(squares) << file);
}

inline u64 rank_attacks(u64 occupied, int s) {
  const int rank = rank_of(s);
  return rank_set(rank_reach[file_of(s)][rank_byte(occupied, rank)], rank);
}

}  // namespace movegen_detail

// The squares a rook or a bishop on s attacks: every square up to and
// including the first piece of either colour on each of its rays. A rook
// takes its file by the subtraction (on a 32-bit target, where 64-bit
// arithmetic costs twice, and on WebAssembly, which has no byte swap, by the
// file's occupancy gathered onto a byte) and its rank by the rank table; a
// bishop looks its set up. (A rook table would
// take 800 KB, which the transposition table needs in the L2 cache.)
inline u64 rook_attacks(int s, u64 occupied) {
  using namespace movegen_detail;
  if constexpr (NATIVE_BYTE_SWAP_64)
    return line_attacks(occupied, file_line[s], square_bit[s]) | rank_attacks(occupied, s);
  return file_attacks(occupied, s) | rank_attacks(occupied, s);
}
inline u64 bishop_attacks(int s, u64 occupied) { return magic_attacks(bishop_magics[s], occupied); }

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
  static constexpr bool applies(int k) { return k <= 55; }
};
template <> struct KingPawnTest<BLACK> {
  static constexpr bool applies(int k) { return k >= 14; }
};

// Squares from which a pawn of the opponent of S gives check to S's king on
// k (with KingPawnTest's bounds).
template <Side S> inline constexpr masks_detail::Table king_pawn_checks = [] {
  masks_detail::Table t{};
  for (int k = 0; k < 64; ++k) {
    if (!KingPawnTest<S>::applies(k)) continue;
    const int west = S == WHITE ? 7 : -9, east = S == WHITE ? 9 : -7;
    if (file_of(k) != 0) t[k] |= u64{1} << (k + west);
    if (file_of(k) != 7) t[k] |= u64{1} << (k + east);
  }
  return t;
}();

// Whether side S's king is attacked, answered with the attack sets rather
// than attacker by attacker. A 64-bit target merges the
// sets without branching on the leapers; a 32-bit one, where each 64-bit
// operation costs two and the registers run short, answers at the first set
// that hits.
template <Side S> inline bool king_in_check(const Position& pos) {
  constexpr Side them = SideTraits<S>::them;
  const u64 king = pos.pieces<S>(KING);
  if (!king) return false;
  const int k = lowest_square(king);
  const u64 occ = pos.occupied(), queens = pos.pieces<them>(QUEEN);
  const u64 straight = pos.pieces<them>(ROOK) | queens, diagonal = pos.pieces<them>(BISHOP) | queens;
  u64 hits = (knight_attack[k] & pos.pieces<them>(KNIGHT)) | (king_attack[k] & pos.pieces<them>(KING)) |
             (king_pawn_checks<S>[k] & pos.pieces<them>(PAWN));
  if (!NATIVE_64_BIT && hits) return true;
  if (straight_lines[k] & straight) hits |= rook_attacks(k, occ) & straight;
  if (!NATIVE_64_BIT && hits) return true;
  if (diagonal_lines[k] & diagonal) hits |= bishop_attacks(k, occ) & diagonal;
  return hits != 0;
}

// A side not in check cannot expose its king with a piece other than the king
// that leaves a square off every line through the king, except by en
// passant, which also empties the victim's square: such a move of side S is
// legal without a test. The answer is the same before and after the move.
// A mover in check, a king move and en passant always need the full test.
inline bool needs_full_legality_test(Move m, bool was_in_check) {
  return was_in_check || move_piece(m) == KING || move_kind(m) == MOVE_TAKING_PASSAGE;
}

template <Side S> inline bool legal_without_test(const Position& pos, Move m, bool was_in_check) {
  if (needs_full_legality_test(m, was_in_check)) return false;
  const u64 king = pos.pieces<S>(KING);
  if (!king) return true;
  const int k = lowest_square(king);
  return !((straight_lines[k] | diagonal_lines[k]) & square_bit[move_from(m)]);
}

// Legality of a move side S has just made: whether its king is safe.
// Out of check, a move of a piece other than the king (en passant aside)
// can open only the line through the king and its square: only the sliders
// of that line's kind need looking at, and only when one stands on it.
// Always inline: its common answer takes a few instructions, fewer than the
// call that GCC otherwise makes.
template <Side S> [[gnu::always_inline]] inline bool legal_after_make(const Position& pos, Move m, bool was_in_check) {
  if (needs_full_legality_test(m, was_in_check)) return !king_in_check<S>(pos);
  const u64 king = pos.pieces<S>(KING);
  if (!king) return true;
  constexpr Side them = SideTraits<S>::them;
  const int k = lowest_square(king);
  const u64 from = square_bit[move_from(m)], queens = pos.pieces<them>(QUEEN);
  if (straight_lines[k] & from) {
    const u64 sliders = straight_lines[k] & (pos.pieces<them>(ROOK) | queens);
    return !sliders || !(rook_attacks(k, pos.occupied()) & sliders);
  }
  if (diagonal_lines[k] & from) {
    const u64 sliders = diagonal_lines[k] & (pos.pieces<them>(BISHOP) | queens);
    return !sliders || !(bishop_attacks(k, pos.occupied()) & sliders);
  }
  return true;
}

// Whether side A attacks square q (q lies on no edge file: a castling square).
template <Side A> inline bool square_attacked_by(const Position& pos, int q) {
  if (movegen_detail::piece_attacker<A>(pos, q)) return true;
  const u8* names = pos.piece_codes<A>();
  const int ahead = -SideTraits<A>::forward;  // towards the attacker's pawns
  return names[q + ahead - 1] == PAWN || names[q + ahead + 1] == PAWN;
}
