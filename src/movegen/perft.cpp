// Perft: one move list per ply, legality by making each move and testing it
// exactly as the search does; the last ply is counted in bulk.
#include "movegen/perft.h"

#include <memory>

#include "board/make_move.h"
#include "movegen/attacks.h"
#include "movegen/generate.h"

namespace {

// Squares of the rays from side S's king that hold an opposing slider moving
// along them: only a piece leaving one of them can expose the king.
template <Side S> u64 pin_rays(const Position& pos, int k) {
  constexpr Side them = SideTraits<S>::them;
  const u64 straight = pos.pieces<them>(ROOK) | pos.pieces<them>(QUEEN);
  const u64 diagonal = pos.pieces<them>(BISHOP) | pos.pieces<them>(QUEEN);
  u64 rays = 0;
  for (const auto* ray : {&ray_north, &ray_south, &ray_east, &ray_west})
    if ((*ray)[k] & straight) rays |= (*ray)[k];
  for (const auto* ray : {&ray_north_east, &ray_north_west, &ray_south_east, &ray_south_west})
    if ((*ray)[k] & diagonal) rays |= (*ray)[k];
  return rays;
}

struct Walker {
  explicit Walker(Position& position) : pos(position) {}

  Position& pos;
  MoveList lists[PLY_TABLE];

  // Legal moves of the list, side S to move: a move the legality shortcut
  // clears, or one from a square off the pin rays when not in check (not a
  // king move, not en passant), is counted without being made.
  template <Side S> u64 count_legal(const MoveList& list, bool in_check, u8 ply) {
    const u64 king = pos.pieces<S>(KING);
    const u64 risky = king ? pin_rays<S>(pos, lowest_square(king)) : 0;
    u64 total = 0;
    for (unsigned i = 0; i < list.move_count; ++i) {
      const Move m = list.move[i];
      const bool off_pin_rays = !in_check && move_piece(m) != KING && move_kind(m) != MOVE_TAKING_PASSAGE &&
                                !(risky & square_bit[move_from(m)]);
      if (off_pin_rays || legal_without_test<S>(pos, m, in_check)) {
        ++total;
        continue;
      }
      make_move<S>(pos, m, ply);
      if (!king_in_check<S>(pos)) ++total;
      unmake_move<S>(pos, m, ply);
    }
    return total;
  }

  // Leaves of the legal tree below the position, side S to move.
  template <Side S> __attribute__((flatten)) u64 leaves(int depth, u8 ply) {
    MoveList& list = lists[ply];
    generate_all<S>(list, pos);
    const bool in_check = king_in_check<S>(pos);
    if (depth <= 1) return count_legal<S>(list, in_check, ply);
    u64 total = 0;
    for (unsigned i = 0; i < list.move_count; ++i) {
      const Move m = list.move[i];
      make_move<S>(pos, m, ply);
      if (legal_after_make<S>(pos, m, in_check))
        total += leaves<SideTraits<S>::them>(depth - 1, static_cast<u8>(ply + 1));
      unmake_move<S>(pos, m, ply);
    }
    return total;
  }

  template <Side S> int divide(int depth, DivideEntry (&out)[MOVE_LIST_SIZE]) {
    MoveList& list = lists[0];
    generate_all<S>(list, pos);
    const bool in_check = king_in_check<S>(pos);
    int n = 0;
    for (unsigned i = 0; i < list.move_count; ++i) {
      const Move m = list.move[i];
      make_move<S>(pos, m, 0);
      if (legal_after_make<S>(pos, m, in_check))
        out[n++] = {m, depth <= 1 ? 1 : leaves<SideTraits<S>::them>(depth - 1, 1)};
      unmake_move<S>(pos, m, 0);
    }
    return n;
  }
};

}  // namespace

u64 perft(Position& pos, int depth) {
  if (depth <= 0) return 1;
  const auto walker = std::make_unique<Walker>(pos);
  return with_side(pos.side_to_move(), [&](auto side) { return walker->template leaves<side>(depth, 0); });
}

int perft_divide(Position& pos, int depth, DivideEntry (&out)[MOVE_LIST_SIZE]) {
  const auto walker = std::make_unique<Walker>(pos);
  return with_side(pos.side_to_move(), [&](auto side) { return walker->template divide<side>(depth, out); });
}
