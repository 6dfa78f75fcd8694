// The one way into and out of a child node. Each kind of child is a scope:
// its constructor makes the move and gives the child what it needs (its
// key, its slot in the line's keys, the prefetch of its table record, the
// carried minor-piece placement), and its destructor unmakes the move and
// puts the parent's key back. No caller restores anything by hand. The
// searches that use them are noexcept (search.h): no child is left on the
// board by an exception.
#pragma once

#include "board/keys.h"
#include "board/make_move.h"
#include "eval/evaluate.h"
#include "movegen/attacks.h"
#include "search/context.h"

// Whether a main-search child gets its key when it is made. A child on the
// horizon goes straight to quiescence, which reads no key and probes
// nothing: it is made without one, and gets it only if it leaves the
// horizon (give_key, for a check extension). The checked build asserts that
// nothing reads the key of a child made without it.
enum class ChildKey { AT_MAKE, ON_DEMAND };

// A main-search node as its children see it: its ply, its key and its
// carried minor placement, read once when the node starts on its moves.
template <Side S> struct ParentNode {
  ParentNode(SearchContext& context, u8 node_ply)
      : ctx(context), ply(node_ply), key(context.pos.key()), minors(context.frame(node_ply).minors) {}
  SearchContext& ctx;
  const u8 ply;
  const u64 key;
  const i32 minors;
};

// Side S's move m from parent, on the board for the life of the object.
template <Side S> class Child {
 public:
  [[gnu::always_inline]] Child(const ParentNode<S>& parent, Move m, ChildKey key)
      : parent_(parent), ctx_(parent.ctx), move_(m), keyed_(key == ChildKey::AT_MAKE) {
    SearchContext& ctx = parent.ctx;
    make_move<S>(ctx.pos, m, parent.ply);
    // The key first, so that the child's record has the longest time to load.
    if (keyed_)
      enter_key();
    else
      ctx.pos.enter_stale(false);
  }
  [[gnu::always_inline]] ~Child() {
    Position& pos = ctx_.pos;
    if (!keyed_) pos.leave_stale(false);
    unmake_move<S>(pos, move_, parent_.ply);
    pos.set_key(parent_.key);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Whether the move left side S's king safe (was_in_check: S was in check
  // before it). A legal child gets its carried minor placement here: only a
  // legal child is searched.
  [[gnu::always_inline]] bool legal(bool was_in_check) {
    if (!legal_after_make<S>(ctx_.pos, move_, was_in_check)) return false;
    ctx_.frame(parent_.ply + 1).minors = parent_.minors + minor_placement_change<S>(move_);
    return true;
  }

  // The key of a child made without it, for a child that leaves the horizon.
  void give_key() {
    if (keyed_) return;
    ctx_.pos.leave_stale(false);
    keyed_ = true;
    enter_key();
  }

 private:
  void enter_key() {
    update_hash_key<S>(ctx_.pos, move_, ctx_.pos.undo(parent_.ply));
    ctx_.table.prefetch(ctx_.pos.key());
    ctx_.ply_key(parent_.ply + 1) = ctx_.pos.key();
  }

  const ParentNode<S>& parent_;
  SearchContext& ctx_;
  const Move move_;
  bool keyed_;
};

// The null move at ply: the side passes, the child gets its key, its line
// slot, the prefetch and the parent's minor placement.
class NullMoveChild {
 public:
  [[gnu::always_inline]] NullMoveChild(SearchContext& ctx, u8 ply) : ctx_(ctx), undo_(make_null_move(ctx.pos)) {
    ctx.table.prefetch(ctx.pos.key());
    // The child's key goes into its slot as after a real move, so that the
    // repetition test never compares with a sibling's stale key.
    ctx.ply_key(ply + 1) = ctx.pos.key();
    ctx.frame(ply + 1).minors = ctx.frame(ply).minors;
  }
  [[gnu::always_inline]] ~NullMoveChild() { unmake_null_move(ctx_.pos, undo_); }
  NullMoveChild(const NullMoveChild&) = delete;
  NullMoveChild& operator=(const NullMoveChild&) = delete;

 private:
  SearchContext& ctx_;
  const NullMoveUndo undo_;
};

// Quiescence's capture m at ply: a capture-line move (see MakeScope) with
// the carried minor placement; it has no key.
template <Side S> class CaptureChild {
 public:
  [[gnu::always_inline]] CaptureChild(SearchContext& ctx, Move m, u8 ply) : move_(ctx.pos, m, ply) {
    ctx.frame(ply + 1).minors = ctx.frame(ply).minors + minor_placement_change<S>(m);
  }
  // Written out so that it is always inline, the unmake of move_ with it:
  // the implicit destructor is not, and GCC calls it.
  [[gnu::always_inline]] ~CaptureChild() {}
  CaptureChild(const CaptureChild&) = delete;
  CaptureChild& operator=(const CaptureChild&) = delete;

 private:
  CaptureLineMove<S> move_;
};
