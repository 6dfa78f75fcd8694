// Making and unmaking a move and the null move, one template per colour.
#pragma once

#include <cassert>
#include <cstring>

#include "board/keys.h"
#include "board/masks.h"
#include "board/position.h"
#include "board/side.h"
#include "board/types.h"

namespace board_detail {

template <Side S> inline void shift_piece(Bitboard& b, int from, int to) {
  using Us = SideTraits<S>;
  const u8 c = Us::names(b)[from];
  const u64 bits = square_bit[from] | square_bit[to];
  Us::all(b) ^= bits;
  Us::pieces(b)[c] ^= bits;
  Us::names(b)[to] = c;
  Us::names(b)[from] = 0;
}

template <Side S> inline void remove_piece(Bitboard& b, int s) {
  using Us = SideTraits<S>;
  Us::all(b) ^= square_bit[s];
  Us::pieces(b)[Us::names(b)[s]] ^= square_bit[s];
  Us::names(b)[s] = 0;
}

template <Side S> inline void put_piece(Bitboard& b, int s, u32 code) {
  using Us = SideTraits<S>;
  Us::all(b) |= square_bit[s];
  Us::pieces(b)[code] |= square_bit[s];
  Us::names(b)[s] = static_cast<u8>(code);
}

// Rights lost when the mover's king or rook leaves its square.
template <Side S> inline void clear_own_rights(Bitboard& b, int from, int to) {
  using Us = SideTraits<S>;
  const u8 c = Us::names(b)[to];
  if (c == KING) Us::castle_long(b) = Us::castle_short(b) = 0;
  if (c == ROOK) {
    if (from == Us::rook_long) Us::castle_long(b) = 0;
    if (from == Us::rook_short) Us::castle_short(b) = 0;
  }
}

// Rights the opponent loses when its rook is taken on its corner.
template <Side S> inline void clear_captured_rook_rights(Bitboard& b, Move m, int to) {
  using Them = SideTraits<SideTraits<S>::them>;
  if (move_captured(m) != ROOK) return;
  if (to == Them::rook_long) Them::castle_long(b) = 0;
  if (to == Them::rook_short) Them::castle_short(b) = 0;
}

template <Side S> inline void capture_victim(Bitboard& b, int to) {
  using Them = SideTraits<SideTraits<S>::them>;
  Them::material(b) = static_cast<u16>(Them::material(b) - material_value[Them::names(b)[to]]);
  remove_piece<SideTraits<S>::them>(b, to);
}

template <Side S> inline void promote(Bitboard& b, int from, int to, u32 code) {
  using Us = SideTraits<S>;
  Us::all(b) ^= square_bit[from] | square_bit[to];
  Us::pieces(b)[PAWN] ^= square_bit[from];
  Us::pieces(b)[code] ^= square_bit[to];
  Us::names(b)[to] = static_cast<u8>(code);
  Us::names(b)[from] = 0;
  Us::material(b) = static_cast<u16>(Us::material(b) + material_value[code] - material_value[PAWN]);
}

template <Side S> inline void unpromote(Bitboard& b, int from, int to) {
  using Us = SideTraits<S>;
  const u8 c = Us::names(b)[to];
  Us::material(b) = static_cast<u16>(Us::material(b) - material_value[c] + material_value[PAWN]);
  Us::pieces(b)[c] ^= square_bit[to];
  Us::pieces(b)[PAWN] |= square_bit[from];
  Us::all(b) ^= square_bit[from] | square_bit[to];
  Us::names(b)[from] = PAWN;
  Us::names(b)[to] = 0;
}

template <Side S> inline void restore_victim(Bitboard& b, Move m, int s) {
  using Them = SideTraits<SideTraits<S>::them>;
  put_piece<SideTraits<S>::them>(b, s, move_captured(m));
  Them::material(b) = static_cast<u16>(Them::material(b) + material_value[move_captured(m)]);
}

}  // namespace board_detail

// Plays side S's move m; the side, en passant and castling bytes it replaces
// go to the undo entry of ply.
template <Side S> inline void make_move(Position& pos, Move m, u8 ply) {
  using namespace board_detail;
  using Us = SideTraits<S>;
  using Them = SideTraits<Us::them>;
  Bitboard& b = pos.record();
  UndoEntry& u = b.undo[ply];
  std::memcpy(&u, undo_bytes(b), sizeof u);
  b.colour_move = Us::them;
  b.taking_passage_yes = 0;
  const int from = static_cast<int>(move_from(m)), to = static_cast<int>(move_to(m));
  const u32 kind = move_kind(m);
  switch (kind) {
    case MOVE_SIMPLE:
      shift_piece<S>(b, from, to);
      if (Us::names(b)[to] == PAWN && to - from == 2 * Us::forward) {
        b.taking_passage_yes = 1;
        b.taking_passage_x = static_cast<u8>(file_of(from));
        b.taking_passage_y = static_cast<u8>(rank_of(from + Us::forward));
      }
      clear_own_rights<S>(b, from, to);
      break;
    case MOVE_CAPTURE:
      capture_victim<S>(b, to);
      shift_piece<S>(b, from, to);
      clear_own_rights<S>(b, from, to);
      clear_captured_rook_rights<S>(b, m, to);
      break;
    case MOVE_LONG_CASTLING:
      shift_piece<S>(b, from, to);
      shift_piece<S>(b, Us::rook_long, Us::rook_long_to);
      Us::castle_long(b) = Us::castle_short(b) = 0;
      break;
    case MOVE_SHORT_CASTLING:
      shift_piece<S>(b, from, to);
      shift_piece<S>(b, Us::rook_short, Us::rook_short_to);
      Us::castle_long(b) = Us::castle_short(b) = 0;
      break;
    case MOVE_TAKING_PASSAGE:
      shift_piece<S>(b, from, to);
      remove_piece<Us::them>(b, to - Us::forward);
      Them::material(b) = static_cast<u16>(Them::material(b) - material_value[PAWN]);
      break;
    default:  // the promotions
      if (is_capture_promotion(kind)) capture_victim<S>(b, to);
      promote<S>(b, from, to, promoted_piece(kind));
      clear_captured_rook_rights<S>(b, m, to);
      break;
  }
  b.all_piece = b.all_white_piece | b.all_black_piece;
  assert(is_consistent(b));
}

// Make changes the side, en passant and castling bytes only where the undo
// entry can restore them, so all eight are restored unconditionally.
template <Side S> inline void unmake_move(Position& pos, Move m, u8 ply) {
  using namespace board_detail;
  using Us = SideTraits<S>;
  using Them = SideTraits<Us::them>;
  Bitboard& b = pos.record();
  const UndoEntry& u = b.undo[ply];
  std::memcpy(undo_bytes(b), &u, sizeof u);
  const int from = static_cast<int>(move_from(m)), to = static_cast<int>(move_to(m));
  switch (move_kind(m)) {
    case MOVE_SIMPLE: shift_piece<S>(b, to, from); break;
    case MOVE_CAPTURE:
      shift_piece<S>(b, to, from);
      restore_victim<S>(b, m, to);
      break;
    case MOVE_LONG_CASTLING:
      shift_piece<S>(b, to, from);
      shift_piece<S>(b, Us::rook_long_to, Us::rook_long);
      break;
    case MOVE_SHORT_CASTLING:
      shift_piece<S>(b, to, from);
      shift_piece<S>(b, Us::rook_short_to, Us::rook_short);
      break;
    case MOVE_TAKING_PASSAGE:
      shift_piece<S>(b, to, from);
      put_piece<Us::them>(b, to - Us::forward, move_captured(m));
      Them::material(b) = static_cast<u16>(Them::material(b) + material_value[PAWN]);
      break;
    default:  // the promotions
      unpromote<S>(b, from, to);
      if (is_capture_promotion(move_kind(m))) restore_victim<S>(b, m, to);
      break;
  }
  b.all_piece = b.all_white_piece | b.all_black_piece;
  assert(is_consistent(b));
}

// The saved en passant bytes and key of a null move.
struct NullMoveUndo {
  u8 yes, x, y;
  u64 key;
};

// Passes the move: the side flips, en passant clears, the key follows.
inline NullMoveUndo make_null_move(Position& pos) {
  Bitboard& b = pos.record();
  const NullMoveUndo undo{b.taking_passage_yes, b.taking_passage_x, b.taking_passage_y, b.hash_key};
  b.hash_key = null_move_key(b);
  b.taking_passage_yes = b.taking_passage_x = b.taking_passage_y = 0;
  b.colour_move ^= 1;
  return undo;
}

inline void unmake_null_move(Position& pos, const NullMoveUndo& undo) {
  Bitboard& b = pos.record();
  b.taking_passage_yes = undo.yes;
  b.taking_passage_x = undo.x;
  b.taking_passage_y = undo.y;
  b.hash_key = undo.key;
  b.colour_move ^= 1;
}
