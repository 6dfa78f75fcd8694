// Perft: one move list per ply, legality by making each move and testing it
// exactly as the search does.
#include "movegen/perft.h"

#include <memory>

#include "board/make_move.h"
#include "movegen/attacks.h"
#include "movegen/generate.h"

namespace {

struct Walker {
  explicit Walker(Position& position) : pos(position) {}

  Position& pos;
  MoveList lists[PLY_TABLE];

  // Leaves of the legal tree below the position, side S to move. Every move
  // of the last ply is still made, tested and unmade: nothing is counted in
  // bulk.
  template <Side S> __attribute__((flatten)) u64 leaves(int depth, u8 ply) {
    MoveList& list = lists[ply];
    generate_all<S>(list, pos);
    const bool in_check = king_attacked<S>(pos) != 0;
    u64 total = 0;
    for (unsigned i = 0; i < list.move_count; ++i) {
      const Move m = list.move[i];
      make_move<S>(pos, m, ply);
      if (legal_after_make<S>(pos, m, in_check))
        total += depth <= 1 ? 1 : leaves<SideTraits<S>::them>(depth - 1, static_cast<u8>(ply + 1));
      unmake_move<S>(pos, m, ply);
    }
    return total;
  }

  template <Side S> int divide(int depth, DivideEntry (&out)[MOVE_LIST_SIZE]) {
    MoveList& list = lists[0];
    generate_all<S>(list, pos);
    const bool in_check = king_attacked<S>(pos) != 0;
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
