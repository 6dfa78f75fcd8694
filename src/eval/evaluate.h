// Static evaluation: the positional score of a position from White's point
// of view, material excluded. Inline because quiescence calls it at every node.
#pragma once

#include <array>

#include "board/masks.h"
#include "board/position.h"
#include "board/side.h"
#include "board/types.h"
#include "eval/params.h"
#include "eval/pawn_cache.h"
#include "eval/tables.h"
#include "movegen/attacks.h"

template <Side S> struct EvalTraits;

template <> struct EvalTraits<WHITE> {
  static constexpr const eval_detail::Table<i8>& king_end = king_end_table;
  static constexpr const eval_detail::Table<i8>& king_mid = king_mid_table;
  static constexpr const eval_detail::Table<i8>& bishop = bishop_table;
  static constexpr const eval_detail::Table<i8>& knight = knight_table;
};

template <> struct EvalTraits<BLACK> {
  static constexpr const eval_detail::Table<i8>& king_end = black_king_end_table;
  static constexpr const eval_detail::Table<i8>& king_mid = black_king_mid_table;
  static constexpr const eval_detail::Table<i8>& bishop = black_bishop_table;
  static constexpr const eval_detail::Table<i8>& knight = black_knight_table;
};

namespace eval_detail {

using namespace eval_params;

// White's square for White, its rank mirror for Black (g1 -> g8).
template <Side S> constexpr int home(int white_square) { return SideTraits<S>::relative(white_square); }

// What a middlegame king on a square asks of its own side's position. The
// shelter is the three squares one step ahead, taken by number (so an
// edge-file king tests a square at the far edge); the west step is skipped on
// the a-file corner, the east step on the h-file corner, and a square off the
// board (king on the last rank) counts as a missing pawn. The three numbers
// are consecutive, so the shelter shifted down by its lowest square fits in
// three bits.
struct KingPlace {
  u64 trap_rooks = 0;                  // corner squares where a rook is trapped beside this king
  u64 shelter = 0;                     // the shelter squares on the board
  u8 shelter_low = 0;                  // the lowest of them
  u8 shelter_tested = 0;               // squares tested, those off the board included
  PawnTable wing = PAWN_TABLE_CENTRE;  // the middlegame placement table of the pawns
};

template <Side S> constexpr KingPlace king_place(int k) {
  using T = SideTraits<S>;
  KingPlace place;
  if (k == home<S>(5) || k == home<S>(6)) place.trap_rooks = square_bit[home<S>(6)] | square_bit[home<S>(7)];
  if (k == home<S>(1) || k == home<S>(2) || k == home<S>(3))
    place.trap_rooks = square_bit[home<S>(0)] | square_bit[home<S>(1)];
  const int west = k == home<S>(0) ? 0 : -1, east = k == home<S>(7) ? 0 : 1;
  bool low_set = false;
  for (int step = west; step <= east; ++step) {
    const int q = k + T::forward + step;
    ++place.shelter_tested;
    if (q < 0 || q > 63) continue;
    place.shelter |= square_bit[q];
    if (!low_set) place.shelter_low = static_cast<u8>(q);
    low_set = true;
  }
  if (k == home<S>(0) || k == home<S>(1) || k == home<S>(2)) place.wing = PAWN_TABLE_QUEENSIDE;
  if (k == home<S>(6) || k == home<S>(7)) place.wing = PAWN_TABLE_KINGSIDE;
  return place;
}

template <Side S> inline constexpr std::array<KingPlace, 64> king_places = [] {
  std::array<KingPlace, 64> t{};
  for (int k = 0; k < 64; ++k) t[k] = king_place<S>(k);
  return t;
}();

// Bits set in a three-bit value, one nibble per value.
constexpr int bits_in_three(u64 v) { return static_cast<int>((0x32212110u >> (4 * v)) & 15); }

// Middlegame king safety: the trapped-rook and missing-shelter penalties.
template <Side S> inline int king_safety_penalty(const Position& pos, int k) {
  const KingPlace& place = king_places<S>[k];
  const int trapped = (pos.pieces<S>(ROOK) & place.trap_rooks) ? TRAPPED_ROOK : 0;
  const int present = bits_in_three((pos.pieces<S>(PAWN) & place.shelter) >> place.shelter_low);
  return trapped + MISSING_SHELTER_PAWN * (place.shelter_tested - present);
}

// King placement and safety, good for S when positive.
template <Side S> inline int king_score(const Position& pos, int k, bool endgame) {
  using E = EvalTraits<S>;
  if (endgame) return E::king_end[k];
  return E::king_mid[k] - king_safety_penalty<S>(pos, k);
}

// Side S's pawn structure terms and its pawns' sum on one placement table.
template <Side S> inline int pawn_score(const PawnEntry& pawns, PawnTable table) {
  return pawns.structure[S] + pawns.placement[S][table];
}

// The king and pawn terms of side S, whose king stands on k: the king's
// square picks the middlegame table of the pawns.
template <Side S> inline int king_and_pawn_score(const Position& pos, const PawnEntry& pawns, int k, bool endgame) {
  return king_score<S>(pos, k, endgame) + pawn_score<S>(pawns, endgame ? PAWN_TABLE_END : king_places<S>[k].wing);
}

// The same for a side that may have no king (a crafted position): then no
// king term, and its middlegame pawns take the centre table.
template <Side S> inline int side_score(const Position& pos, const PawnEntry& pawns, bool endgame) {
  if (const u64 king = pos.pieces<S>(KING)) return king_and_pawn_score<S>(pos, pawns, lowest_square(king), endgame);
  return pawn_score<S>(pawns, endgame ? PAWN_TABLE_END : PAWN_TABLE_CENTRE);
}

// Squares a rook on s reaches up and down its file, up to and including the
// first piece of either colour, not counting a square of its own side.
template <Side S> inline int rook_file_count(const Position& pos, int s) {
  return bits_in_byte[file_reach(s, pos.occupied()) & ~file_byte(pos.occupancy<S>(), file_of(s))];
}

template <Side S> inline int rook_score(const Position& pos) {
  int v = 0;
  for_each_square(pos.pieces<S>(ROOK), [&](int s) { v += rook_file_count<S>(pos, s); });
  return v;
}

// Knights and bishops score by their squares alone, so their sum can be
// carried from a position to the next by the squares a move changes:
// placement_weights<S>[piece][square] is side S's term as White sees it (a
// Black piece's term negated), zero for every other piece.
template <Side S> inline constexpr std::array<Table<i16>, 7> placement_weights = [] {
  using E = EvalTraits<S>;
  std::array<Table<i16>, 7> t{};
  for (int sq = 0; sq < 64; ++sq) {
    t[KNIGHT][sq] = static_cast<i16>(S == WHITE ? E::knight[sq] : -E::knight[sq]);
    t[BISHOP][sq] = static_cast<i16>(S == WHITE ? E::bishop[sq] : -E::bishop[sq]);
  }
  return t;
}();

// The piece a move kind puts on the board by promotion, 0 for the other
// kinds: a lookup rather than a branch on the kind. One entry for every
// value of the word's 6-bit kind field.
inline constexpr std::array<u8, 64> piece_promoted_by = [] {
  std::array<u8, 64> t{};
  for (u32 kind = 0; kind < t.size(); ++kind)
    if (is_quiet_promotion(kind) || is_capture_promotion(kind)) t[kind] = promoted_piece(kind);
  return t;
}();

template <Side S> inline int minor_score(const Position& pos) {
  using E = EvalTraits<S>;
  int v = 0;
  for (u64 set = pos.pieces<S>(BISHOP); set; set &= set - 1) v += E::bishop[lowest_square(set)];
  for (u64 set = pos.pieces<S>(KNIGHT); set; set &= set - 1) v += E::knight[lowest_square(set)];
  return v;
}

// Positional score of pos with pawns, the pawn terms of its two pawn sets,
// and minors, its knights' and bishops' placement (White's minus Black's).
inline i32 evaluate_with(const Position& pos, const PawnEntry& pawns, i32 minors) {
  // Each side's phase is set by the opponent's material.
  const bool white_endgame = pos.material<BLACK>() <= ENDGAME_MATERIAL;
  const bool black_endgame = pos.material<WHITE>() <= ENDGAME_MATERIAL;
  return side_score<WHITE>(pos, pawns, white_endgame) - side_score<BLACK>(pos, pawns, black_endgame) +
         rook_score<WHITE>(pos) - rook_score<BLACK>(pos) + minors;
}

}  // namespace eval_detail

// The knights' and bishops' placement of pos, White's sum minus Black's.
inline i32 minor_placement(const Position& pos) {
  return eval_detail::minor_score<WHITE>(pos) - eval_detail::minor_score<BLACK>(pos);
}

// How side S's move m changes minor_placement: the mover's squares, the
// victim's square and a promoted piece's square (all zero for other pieces).
template <Side S> inline i32 minor_placement_change(Move m) {
  using eval_detail::placement_weights;
  const auto& ours = placement_weights<S>;
  const u32 piece = move_piece(m), to = move_to(m);
  return ours[piece][to] - ours[piece][move_from(m)] - placement_weights<SideTraits<S>::them>[move_captured(m)][to] +
         ours[eval_detail::piece_promoted_by[move_kind(m)]][to];
}

// Positional score of pos, White's point of view; add the material balance
// for a full static score. The pawn terms come from cache when it has them,
// and minors is minor_placement(pos), carried along by the caller.
inline i32 evaluate_position(const Position& pos, PawnCache& cache, i32 minors) {
  return eval_detail::evaluate_with(pos, cache.probe(pos.pieces<WHITE>(PAWN), pos.pieces<BLACK>(PAWN)), minors);
}
// The same with every term computed afresh.
inline i32 evaluate_position(const Position& pos) {
  return eval_detail::evaluate_with(pos, pawn_entry(pos.pieces<WHITE>(PAWN), pos.pieces<BLACK>(PAWN)),
                                    minor_placement(pos));
}

// Material balance plus the positional score: the full static score.
inline i32 static_score(const Position& pos, PawnCache& cache, i32 minors) {
  return pos.material_balance() + evaluate_position(pos, cache, minors);
}
inline i32 static_score(const Position& pos) { return pos.material_balance() + evaluate_position(pos); }
