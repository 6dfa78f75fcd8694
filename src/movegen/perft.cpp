// Perft over the live position: one move list per ply, legality by making
// each move and asking whether the mover's king is attacked.
#include "movegen/perft.h"

#include "board/make_move.h"
#include "movegen/generate.h"

namespace {

MoveList lists[PLY_TABLE];

template <Side S>
u64 count(int depth, u8 ply) {
  MoveList& list = lists[ply];
  generate_all<S>(list, bitboard);
  u64 total = 0;
  for (unsigned i = 0; i < list.move_count; ++i) {
    const u8 index = static_cast<u8>(i);
    make_move<S>(list, index, ply);
    if (!king_attacked<S>(bitboard)) total += depth <= 1 ? 1 : count<SideTraits<S>::them>(depth - 1, ply + 1);
    unmake_move<S>(list, index, ply);
  }
  return total;
}

}  // namespace

u64 perft(int depth) {
  if (depth <= 0) return 1;
  return bitboard.colour_move ? count<WHITE>(depth, 0) : count<BLACK>(depth, 0);
}

namespace {

template <Side S>
int divide(int depth, DivideEntry (&out)[MOVE_LIST_SIZE]) {
  MoveList& list = lists[0];
  generate_all<S>(list, bitboard);
  int n = 0;
  for (unsigned i = 0; i < list.move_count; ++i) {
    const u8 index = static_cast<u8>(i);
    make_move<S>(list, index, 0);
    if (!king_attacked<S>(bitboard))
      out[n++] = {list.move[i], depth <= 1 ? 1 : count<SideTraits<S>::them>(depth - 1, 1)};
    unmake_move<S>(list, index, 0);
  }
  return n;
}

}  // namespace

int perft_divide(int depth, DivideEntry (&out)[MOVE_LIST_SIZE]) {
  return bitboard.colour_move ? divide<WHITE>(depth, out) : divide<BLACK>(depth, out);
}
