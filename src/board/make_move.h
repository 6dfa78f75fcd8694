// Making and unmaking a move and the null move, one template per colour.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstring>

#include "board/keys.h"
#include "board/masks.h"
#include "board/params.h"
#include "board/position.h"
#include "board/side.h"
#include "board/types.h"

namespace board_detail {

// The four castling bytes, adjacent in the record from castling_Q on, read
// and written as one word (little-endian: castling_Q in the low byte).
static_assert(offsetof(Bitboard, castling_K) == offsetof(Bitboard, castling_Q) + 1 &&
                  offsetof(Bitboard, castling_q) == offsetof(Bitboard, castling_Q) + 2 &&
                  offsetof(Bitboard, castling_k) == offsetof(Bitboard, castling_Q) + 3,
              "castling bytes out of place");
inline u32 rights_word(const Bitboard& b) {
  u32 w;
  std::memcpy(&w, &b.castling_Q, sizeof w);
  return w;
}
inline void set_rights_word(Bitboard& b, u32 w) { std::memcpy(&b.castling_Q, &w, sizeof w); }

// A side's long and short castling bytes within the word.
template <Side S> constexpr u32 long_right = S == WHITE ? 0x000000ffu : 0x00ff0000u;
template <Side S> constexpr u32 short_right = S == WHITE ? 0x0000ff00u : 0xff000000u;

// The rights that survive side S's move of piece from a square: the king
// takes both of its side's, a rook leaving its corner that corner's.
template <Side S> inline constexpr std::array<std::array<u32, 64>, 7> rights_after_leaving = [] {
  using Us = SideTraits<S>;
  std::array<std::array<u32, 64>, 7> t{};
  for (auto& row : t) row.fill(~0u);
  t[KING].fill(~(long_right<S> | short_right<S>));
  t[ROOK][Us::rook_long] = ~long_right<S>;
  t[ROOK][Us::rook_short] = ~short_right<S>;
  return t;
}();

// The rights that survive side S capturing a piece on a square: a rook of
// the opponent's taken on its corner takes that corner's.
template <Side S> inline constexpr std::array<std::array<u32, 64>, 7> rights_after_capturing = [] {
  constexpr Side them = SideTraits<S>::them;
  using Them = SideTraits<them>;
  std::array<std::array<u32, 64>, 7> t{};
  for (auto& row : t) row.fill(~0u);
  t[ROOK][Them::rook_long] = ~long_right<them>;
  t[ROOK][Them::rook_short] = ~short_right<them>;
  return t;
}();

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

// Takes the opponent's piece on to, if there is one: by masks, not by a
// branch, so a simple move and a capture share one path.
template <Side S> inline void capture_victim(Bitboard& b, int to) {
  using Them = SideTraits<SideTraits<S>::them>;
  const u8 victim = Them::names(b)[to];
  const u64 taken = set_if(victim != 0, square_bit[to]);
  Them::all(b) ^= taken;
  Them::pieces(b)[victim] ^= taken;
  Them::names(b)[to] = 0;
  Them::material(b) = static_cast<u16>(Them::material(b) - material_value[victim]);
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

// Puts back the piece m took on s, nothing for a move that took none, by
// masks as capture_victim took it.
template <Side S> inline void restore_victim(Bitboard& b, Move m, int s) {
  using Them = SideTraits<SideTraits<S>::them>;
  const u32 victim = move_captured(m);
  const u64 restored = set_if(victim != 0, square_bit[s]);
  Them::all(b) |= restored;
  Them::pieces(b)[victim] |= restored;
  Them::names(b)[s] = static_cast<u8>(victim);
  Them::material(b) = static_cast<u16>(Them::material(b) + material_value[victim]);
}

}  // namespace board_detail

// How much of the record a make keeps exact.
// - WHOLE_RECORD: every field but the key, which the caller updates
//   (update_hash_key) when the child needs it.
// - CAPTURE_LINE: for quiescence, which makes only captures and promotions,
//   generates no castling and probes no table. Such a make leaves the
//   castling rights and the key as they were before the move (stale), skips
//   the double-step test (a capture is never one) and clears en passant as
//   every capture does. It is reachable only through CaptureLineMove, and
//   the checked build asserts that neither stale field is read while such a
//   move is on the board.
enum class MakeScope { WHOLE_RECORD, CAPTURE_LINE };

namespace board_detail {

// Plays side S's move m; the side, en passant and castling bytes it replaces
// go to the undo entry of ply. Make and unmake are always inline: called,
// each costs a call and decodes the move again, which the caller has
// already decoded.
template <Side S, MakeScope Scope> [[gnu::always_inline]] inline void make_move(Position& pos, Move m, u8 ply) {
  using Us = SideTraits<S>;
  using Them = SideTraits<Us::them>;
  constexpr bool whole = Scope == MakeScope::WHOLE_RECORD;
  Bitboard& b = pos.record();
  UndoEntry& u = b.undo[ply];
  std::memcpy(&u, undo_bytes(b), sizeof u);
  b.colour_move = Us::them;
  b.taking_passage_yes = 0;
  const int from = static_cast<int>(move_from(m)), to = static_cast<int>(move_to(m));
  // The moving piece is read from the board: the word's piece field is a label.
  const u32 kind = move_kind(m), piece = Us::names(b)[from];
  if (whole)
    set_rights_word(
        b, rights_word(b) & rights_after_leaving<S>[piece][from] & rights_after_capturing<S>[move_captured(m)][to]);
  if (kind <= MOVE_CAPTURE) [[likely]] {
    capture_victim<S>(b, to);
    shift_piece<S>(b, from, to);
    if (whole) {
      // A double step leaves its en passant square; other moves keep the old file and rank bytes.
      const bool double_step = (piece == PAWN) & (to - from == 2 * Us::forward);
      b.taking_passage_yes = double_step;
      b.taking_passage_x = double_step ? static_cast<u8>(file_of(from)) : b.taking_passage_x;
      b.taking_passage_y = double_step ? static_cast<u8>(rank_of(from + Us::forward)) : b.taking_passage_y;
    }
  } else {
    switch (kind) {
      case MOVE_LONG_CASTLING:
        shift_piece<S>(b, from, to);
        shift_piece<S>(b, Us::rook_long, Us::rook_long_to);
        break;
      case MOVE_SHORT_CASTLING:
        shift_piece<S>(b, from, to);
        shift_piece<S>(b, Us::rook_short, Us::rook_short_to);
        break;
      case MOVE_TAKING_PASSAGE:
        shift_piece<S>(b, from, to);
        remove_piece<Us::them>(b, to - Us::forward);
        Them::material(b) = static_cast<u16>(Them::material(b) - material_value[PAWN]);
        break;
      default:  // the promotions
        if (is_capture_promotion(kind)) capture_victim<S>(b, to);
        promote<S>(b, from, to, promoted_piece(kind));
        break;
    }
  }
  b.all_piece = b.all_white_piece | b.all_black_piece;
  assert(is_consistent(b));
}

}  // namespace board_detail

// Plays side S's move m, the whole record kept exact (see MakeScope).
template <Side S> [[gnu::always_inline]] inline void make_move(Position& pos, Move m, u8 ply) {
  board_detail::make_move<S, MakeScope::WHOLE_RECORD>(pos, m, ply);
}

// Make changes the side, en passant and castling bytes only where the undo
// entry can restore them, so all eight are restored unconditionally.
template <Side S> [[gnu::always_inline]] inline void unmake_move(Position& pos, Move m, u8 ply) {
  using namespace board_detail;
  using Us = SideTraits<S>;
  using Them = SideTraits<Us::them>;
  Bitboard& b = pos.record();
  const UndoEntry& u = b.undo[ply];
  std::memcpy(undo_bytes(b), &u, sizeof u);
  const int from = static_cast<int>(move_from(m)), to = static_cast<int>(move_to(m));
  const u32 kind = move_kind(m);
  if (kind <= MOVE_CAPTURE) [[likely]] {
    shift_piece<S>(b, to, from);
    restore_victim<S>(b, m, to);
    b.all_piece = b.all_white_piece | b.all_black_piece;
    assert(is_consistent(b));
    return;
  }
  switch (kind) {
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
      if (is_capture_promotion(kind)) restore_victim<S>(b, m, to);
      break;
  }
  b.all_piece = b.all_white_piece | b.all_black_piece;
  assert(is_consistent(b));
}

// A capture-line move on the board for the life of the object: made with
// MakeScope::CAPTURE_LINE on construction, unmade on destruction. Its
// castling rights and key stay stale (see MakeScope) until then.
template <Side S> class CaptureLineMove {
 public:
  [[gnu::always_inline]] CaptureLineMove(Position& pos, Move m, u8 ply) : pos_(pos), move_(m), ply_(ply) {
    board_detail::make_move<S, MakeScope::CAPTURE_LINE>(pos, m, ply);
    pos.enter_stale(true);
  }
  [[gnu::always_inline]] ~CaptureLineMove() {
    pos_.leave_stale(true);
    unmake_move<S>(pos_, move_, ply_);
  }
  CaptureLineMove(const CaptureLineMove&) = delete;
  CaptureLineMove& operator=(const CaptureLineMove&) = delete;

 private:
  Position& pos_;
  const Move move_;
  const u8 ply_;
};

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
