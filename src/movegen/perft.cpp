// Perft over the live position: one move list per ply, legality by making
// each move and testing it exactly as the search does.
#include "movegen/perft.h"

#include "board/make_move.h"
#include "movegen/attacks.h"
#include "movegen/generate.h"

namespace {

MoveList lists[PLY_TABLE];

// Leaves of the legal tree below the live position, side S to move. Every
// move of the last ply is still made, tested and unmade: nothing is counted
// in bulk.
template <Side S>
__attribute__((flatten)) u64 leaves(int depth, u8 ply) {
  MoveList& list = lists[ply];
  generate_all<S>(list, bitboard);
  const bool in_check = king_attacked<S>(bitboard) != 0;
  u64 total = 0;
  for (unsigned i = 0; i < list.move_count; ++i) {
    const u8 index = static_cast<u8>(i);
    make_move<S>(list, index, ply);
    if (legal_after_make<S>(bitboard, list.move[i], in_check))
      total += depth <= 1 ? 1 : leaves<SideTraits<S>::them>(depth - 1, static_cast<u8>(ply + 1));
    unmake_move<S>(list, index, ply);
  }
  return total;
}

template <Side S>
int divide(int depth, DivideEntry (&out)[MOVE_LIST_SIZE]) {
  MoveList& list = lists[0];
  generate_all<S>(list, bitboard);
  const bool in_check = king_attacked<S>(bitboard) != 0;
  int n = 0;
  for (unsigned i = 0; i < list.move_count; ++i) {
    const u8 index = static_cast<u8>(i);
    make_move<S>(list, index, 0);
    if (legal_after_make<S>(bitboard, list.move[i], in_check))
      out[n++] = {list.move[i], depth <= 1 ? 1 : leaves<SideTraits<S>::them>(depth - 1, 1)};
    unmake_move<S>(list, index, 0);
  }
  return n;
}

}  // namespace

u64 perft(int depth) {
  if (depth <= 0) return 1;
  return bitboard.colour_move ? leaves<WHITE>(depth, 0) : leaves<BLACK>(depth, 0);
}

int perft_divide(int depth, DivideEntry (&out)[MOVE_LIST_SIZE]) {
  return bitboard.colour_move ? divide<WHITE>(depth, out) : divide<BLACK>(depth, out);
}
