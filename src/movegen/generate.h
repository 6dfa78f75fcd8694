// Pseudo-legal move generation: captures and promotions first, then the
// quiet moves appended, each in a fixed order.
#pragma once

#include "board/masks.h"
#include "board/position.h"
#include "board/side.h"
#include "board/types.h"
#include "movegen/attacks.h"
#include "movegen/params.h"

namespace movegen_detail {

// Fills a list in place; stops at the list's capacity so its 8-bit counts
// never wrap (only a crafted position gets near it).
struct ListWriter {
  MoveList& list;
  unsigned n;
  void add(Move m) {
    if (n < MOVE_LIST_CAPACITY) list.move[n++] = m;
  }
  void add(Move m, i32 value) {
    if (n < MOVE_LIST_CAPACITY) {
      list.sort_value[n] = value;
      list.move[n++] = m;
    }
  }
};

// A pawn on the first or last rank exists only in a crafted position; it has
// no moves (its steps and attacks would leave the board).
constexpr u64 movable_pawns = 0x00ffffffffffff00ULL;

template <Side S> inline const std::array<u64, 56>& pawn_attack() {
  if constexpr (S == WHITE)
    return white_pawn_attack;
  else
    return black_pawn_attack;
}

// Side S's pawns that attack a square of targets.
template <Side S> constexpr u64 pawns_attacking(u64 pawns, u64 targets) {
  if constexpr (S == WHITE)
    return pawns & (((targets >> 7) & ~FILE_A_SQUARES) | ((targets >> 9) & ~FILE_H_SQUARES));
  else
    return pawns & (((targets << 9) & ~FILE_A_SQUARES) | ((targets << 7) & ~FILE_H_SQUARES));
}

inline void add_capture(ListWriter& w, int s, int t, const u8* names, u32 piece) {
  w.add(make_move_word(names[t], MOVE_CAPTURE, s, t, piece), movegen_params::capture_value(names[t], piece));
}

inline void leaper_captures(ListWriter& w, u64 targets, int s, const u8* names, u32 piece) {
  for (; targets; targets &= targets - 1) add_capture(w, s, lowest_square(targets), names, piece);
}

inline constexpr const masks_detail::Table* straight_rays[4] = {&ray_north, &ray_west, &ray_south, &ray_east};
inline constexpr const masks_detail::Table* diagonal_rays[4] = {&ray_north_east, &ray_north_west, &ray_south_west,
                                                                &ray_south_east};

// A slider's quiet moves: its attack set's empty squares, taken ray by ray
// in the order given.
inline void slider_quiet(ListWriter& w, u64 free, int s, u32 piece, const masks_detail::Table* const (&rays)[4]) {
  for (const masks_detail::Table* ray : rays)
    for (u64 t = free & (*ray)[s]; t; t &= t - 1) w.add(make_move_word(0, MOVE_SIMPLE, s, lowest_square(t), piece));
}

// A slider's captures among targets, its attack set on the opponent's
// pieces: at most one per ray, taken ray by ray in the order given.
inline void slider_captures(ListWriter& w, u64 targets, int s, const u8* names, u32 piece,
                            const masks_detail::Table* const (&rays)[4]) {
  if (!targets) return;
  if (!(targets & (targets - 1))) {  // a single target: its ray's turn is the only one
    add_capture(w, s, lowest_square(targets), names, piece);
    return;
  }
  for (const masks_detail::Table* ray : rays)
    if (const u64 t = targets & (*ray)[s]) add_capture(w, s, lowest_square(t), names, piece);
}

inline void straight_captures(ListWriter& w, int s, u64 occ, u64 theirs, const u8* names, u32 piece) {
  slider_captures(w, rook_attacks(s, occ) & theirs, s, names, piece, straight_rays);
}

inline void diagonal_captures(ListWriter& w, int s, u64 occ, u64 theirs, const u8* names, u32 piece) {
  slider_captures(w, bishop_attacks(s, occ) & theirs, s, names, piece, diagonal_rays);
}

}  // namespace movegen_detail

// Every square: no victim left out.
inline constexpr u64 ALL_VICTIMS = ~u64{0};

// Starts the list with captures, promotions and en passant captures. Only
// the opponent's pieces on victims are taken (en passant and the quiet
// promotions aside); the others still block rays.
template <Side S> inline void generate_captures(MoveList& list, const Position& pos, u64 victims = ALL_VICTIMS) {
  using namespace movegen_detail;
  using Us = SideTraits<S>;
  constexpr Side them = Us::them;
  ListWriter w{list, 0};
  const u64 occ = pos.occupied(), theirs = pos.occupancy<them>() & victims;
  const u8* names = pos.piece_codes<them>();
  const auto& pawn_targets = pawn_attack<S>();
  const std::optional<int> en_passant = pos.en_passant_square();

  // Only pawns that capture, promote or may take en passant have moves here;
  // the others are skipped, which keeps the order of the rest.
  const u64 pawns = pos.pieces<S>(PAWN) & movable_pawns;
  u64 active = pawns_attacking<S>(pawns, theirs) | (pawns & rank_squares(Us::promotion_from_rank));
  if (pos.has_en_passant()) active |= pawns & rank_squares(Us::en_passant_rank);
  for (u64 set = active; set; set &= set - 1) {
    const int s = lowest_square(set);
    u64 targets = pawn_targets[s] & theirs;
    if (rank_of(s) == Us::promotion_from_rank) {
      const int ahead = s + Us::forward;
      if (pos.empty_square(ahead))
        for (u32 kind = MOVE_PROMOTION_QUEEN; kind >= MOVE_PROMOTION_KNIGHT; --kind)
          w.add(make_move_word(0, kind, s, ahead, PAWN), movegen_params::kind_value(kind));
      for (; targets; targets &= targets - 1) {
        const int t = lowest_square(targets);
        for (u32 kind = MOVE_CAPTURE_PROMOTION_QUEEN; kind >= MOVE_CAPTURE_PROMOTION_KNIGHT; --kind)
          w.add(make_move_word(names[t], kind, s, t, PAWN), movegen_params::kind_value(kind));
      }
    } else {
      leaper_captures(w, targets, s, names, PAWN);
    }
    if (pos.has_en_passant() && rank_of(s) == Us::en_passant_rank) {
      const int e = *en_passant;
      // Towards file h (+9 / -7) and towards file a (+7 / -9), never across an edge.
      const int east = s + Us::forward + 1, west = s + Us::forward - 1;
      if ((e == east && file_of(s) != 7) || (e == west && file_of(s) != 0))
        w.add(make_move_word(names[e - Us::forward], MOVE_TAKING_PASSAGE, s, e, PAWN),
              movegen_params::EN_PASSANT_VALUE);
    }
  }
  for (u64 set = pos.pieces<S>(KNIGHT); set; set &= set - 1) {
    const int s = lowest_square(set);
    leaper_captures(w, knight_attack[s] & theirs, s, names, KNIGHT);
  }
  for (u64 set = pos.pieces<S>(BISHOP); set; set &= set - 1)
    diagonal_captures(w, lowest_square(set), occ, theirs, names, BISHOP);
  for (u64 set = pos.pieces<S>(ROOK); set; set &= set - 1)
    straight_captures(w, lowest_square(set), occ, theirs, names, ROOK);
  for (u64 set = pos.pieces<S>(QUEEN); set; set &= set - 1) {
    const int s = lowest_square(set);
    straight_captures(w, s, occ, theirs, names, QUEEN);
    diagonal_captures(w, s, occ, theirs, names, QUEEN);
  }
  for (u64 set = pos.pieces<S>(KING); set; set &= set - 1) {
    const int s = lowest_square(set);
    leaper_captures(w, king_attack[s] & theirs, s, names, KING);
  }
  list.capture_count = list.move_count = static_cast<u8>(w.n);
}

namespace movegen_detail {

// Whether side S may castle now: the right, the empty squares between king
// and rook, and the king's path unattacked. Squares by their White names.
template <Side S> inline bool castling_long_open(const Position& pos) {
  using Us = SideTraits<S>;
  constexpr int b1 = Us::relative(1), c1 = Us::relative(2), d1 = Us::relative(3), e1 = Us::relative(4);
  return pos.may_castle_long<S>() && pos.empty_square(b1) && pos.empty_square(c1) && pos.empty_square(d1) &&
         !square_attacked_by<Us::them>(pos, c1) && !square_attacked_by<Us::them>(pos, e1) &&
         !square_attacked_by<Us::them>(pos, d1);
}
template <Side S> inline bool castling_short_open(const Position& pos) {
  using Us = SideTraits<S>;
  constexpr int e1 = Us::relative(4), f1 = Us::relative(5), g1 = Us::relative(6);
  return pos.may_castle_short<S>() && pos.empty_square(f1) && pos.empty_square(g1) &&
         !square_attacked_by<Us::them>(pos, e1) && !square_attacked_by<Us::them>(pos, f1) &&
         !square_attacked_by<Us::them>(pos, g1);
}

// The king's steps to empty squares and its fully tested castling.
template <Side S> inline void king_quiet(ListWriter& w, const Position& pos, int k) {
  using Us = SideTraits<S>;
  for (u64 t = king_attack[k] & ~pos.occupied(); t; t &= t - 1)
    w.add(make_move_word(0, MOVE_SIMPLE, k, lowest_square(t), KING));
  if (castling_long_open<S>(pos))
    w.add(make_move_word(0, MOVE_LONG_CASTLING, k, Us::castle_long_to, KING),
          movegen_params::kind_value(MOVE_LONG_CASTLING));
  if (castling_short_open<S>(pos))
    w.add(make_move_word(0, MOVE_SHORT_CASTLING, k, Us::castle_short_to, KING),
          movegen_params::kind_value(MOVE_SHORT_CASTLING));
}

inline void knight_quiet(ListWriter& w, u64 occ, int s) {
  for (u64 t = knight_attack[s] & ~occ; t; t &= t - 1)
    w.add(make_move_word(0, MOVE_SIMPLE, s, lowest_square(t), KNIGHT));
}

// A pawn's steps, promotions excluded (they come with the captures).
template <Side S> inline void pawn_quiet(ListWriter& w, const Position& pos, int s) {
  using Us = SideTraits<S>;
  const int one = s + Us::forward;
  if (rank_of(s) == Us::promotion_from_rank || !pos.empty_square(one)) return;
  const int two = one + Us::forward;
  const bool double_step = rank_of(s) == Us::double_step_from_rank && pos.empty_square(two);
  // Destinations ascend: White's single step comes first, Black's double step.
  if (S == BLACK && double_step) w.add(make_move_word(0, MOVE_SIMPLE, s, two, PAWN));
  w.add(make_move_word(0, MOVE_SIMPLE, s, one, PAWN));
  if (S == WHITE && double_step) w.add(make_move_word(0, MOVE_SIMPLE, s, two, PAWN));
}

// The quiet moves generate_quiet makes for side S's piece on s.
template <Side S> inline void piece_quiet(ListWriter& w, const Position& pos, int s, u32 piece) {
  const u64 occ = pos.occupied();
  switch (piece) {
    case KING: king_quiet<S>(w, pos, s); break;
    case QUEEN:
      slider_quiet(w, rook_attacks(s, occ) & ~occ, s, QUEEN, straight_rays);
      slider_quiet(w, bishop_attacks(s, occ) & ~occ, s, QUEEN, diagonal_rays);
      break;
    case ROOK: slider_quiet(w, rook_attacks(s, occ) & ~occ, s, ROOK, straight_rays); break;
    case BISHOP: slider_quiet(w, bishop_attacks(s, occ) & ~occ, s, BISHOP, diagonal_rays); break;
    case KNIGHT: knight_quiet(w, occ, s); break;
    case PAWN: pawn_quiet<S>(w, pos, s); break;
    default: break;
  }
}

}  // namespace movegen_detail

// Appends the quiet moves: the first king's steps and fully tested castling,
// then those of queens, rooks, bishops, knights and pawns.
template <Side S> inline void generate_quiet(MoveList& list, const Position& pos) {
  using namespace movegen_detail;
  ListWriter w{list, list.move_count};
  if (const u64 king = pos.pieces<S>(KING)) king_quiet<S>(w, pos, lowest_square(king));
  for (const u32 piece : {QUEEN, ROOK, BISHOP, KNIGHT})
    for (u64 set = pos.pieces<S>(static_cast<Piece>(piece)); set; set &= set - 1)
      piece_quiet<S>(w, pos, lowest_square(set), piece);
  for (u64 set = pos.pieces<S>(PAWN) & movable_pawns; set; set &= set - 1) pawn_quiet<S>(w, pos, lowest_square(set));
  list.move_count = static_cast<u8>(w.n);
}

namespace movegen_detail {

// The destinations of the simple quiet moves piece_quiet makes for side S's
// piece on s (a pawn off the edge ranks).
template <Side S> inline u64 quiet_targets(const Position& pos, int s, u32 piece) {
  using Us = SideTraits<S>;
  const u64 occ = pos.occupied();
  switch (piece) {
    case KING: return king_attack[s] & ~occ;
    case QUEEN: return (rook_attacks(s, occ) | bishop_attacks(s, occ)) & ~occ;
    case ROOK: return rook_attacks(s, occ) & ~occ;
    case BISHOP: return bishop_attacks(s, occ) & ~occ;
    case KNIGHT: return knight_attack[s] & ~occ;
    case PAWN: {
      const int one = s + Us::forward;
      if (rank_of(s) == Us::promotion_from_rank || !pos.empty_square(one)) return 0;
      const int two = one + Us::forward;
      const bool double_step = rank_of(s) == Us::double_step_from_rank && pos.empty_square(two);
      return square_bit[one] | (double_step ? square_bit[two] : 0);
    }
    default: return 0;
  }
}

}  // namespace movegen_detail

// Whether generate_quiet would give m (leaving aside a list cut at its
// capacity), tested on m's piece alone without generating its moves. Always
// inline: at its one caller the move's fields are already in registers.
template <Side S> [[gnu::always_inline]] inline bool generates_quiet(const Position& pos, Move m) {
  using namespace movegen_detail;
  using Us = SideTraits<S>;
  const u32 kind = move_kind(m);
  const int from = static_cast<int>(move_from(m)), to = static_cast<int>(move_to(m));
  const u32 piece = move_piece(m);
  if (pos.piece_on<S>(from) != piece) return false;
  // Only the first king moves, and only pawns off the edge ranks.
  if (piece == KING && from != lowest_square(pos.pieces<S>(KING))) return false;
  if (piece == PAWN && !(movable_pawns & square_bit[from])) return false;
  switch (kind) {
    case MOVE_SIMPLE:
      return m == make_move_word(0, MOVE_SIMPLE, from, to, piece) &&
             (quiet_targets<S>(pos, from, piece) & square_bit[to]);
    case MOVE_LONG_CASTLING:
      return m == make_move_word(0, MOVE_LONG_CASTLING, from, Us::castle_long_to, KING) && castling_long_open<S>(pos);
    case MOVE_SHORT_CASTLING:
      return m == make_move_word(0, MOVE_SHORT_CASTLING, from, Us::castle_short_to, KING) &&
             castling_short_open<S>(pos);
    default: return false;
  }
}

// A full list: captures, then the quiet moves appended.
template <Side S> inline void generate_all(MoveList& list, const Position& pos) {
  generate_captures<S>(list, pos);
  generate_quiet<S>(list, pos);
}
