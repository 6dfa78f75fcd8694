// Everything one search works with. What persists across searches: the
// position it searches (by reference), the table, the game's keys, the
// outside world, the pawn cache and the principal variation. What one
// search owns, reset as a whole at its start (SearchState): the control
// record, the root's record and the keys of the line. And the per-ply
// frames: scratch that every node writes before it reads, but for the
// killers, which last an iteration.
#pragma once

#include <cassert>

#include "board/game_history.h"
#include "board/position.h"
#include "board/types.h"
#include "eval/pawn_cache.h"
#include "hash/hash_table.h"
#include "search/host.h"
#include "search/limits.h"
#include "search/params.h"
#include "search/pv.h"

// No wall-clock deadline.
inline constexpr i64 NO_DEADLINE = 0;

struct SearchControl {
  u16 poll_count = 0;  // horizon nodes since the last input poll
  u8 stop = 0;         // 1: every node entered returns 0 at once
  u64 nodes = 0;       // legal moves made by the main searches this iteration
  u8 null_move_on = 1;
  double time_limit = 0;  // hard processor-time limit per iteration; <= 0: none
  // A wall-clock deadline for the whole "go" (NO_DEADLINE: none), read every
  // deadline_interval nodes of the main search (0: never), and whether the
  // end of input stops the search.
  i64 deadline_us = NO_DEADLINE;
  u16 deadline_count = 0;
  u16 deadline_interval = 0;
  u8 stop_at_end_of_input = 0;
  // The node limit of the whole "go" (0: none) and the nodes of its earlier
  // iterations.
  u64 node_limit = 0;
  u64 nodes_before = 0;
  // A ponder search whose time limits wait for the ponderhit.
  bool pondering = false;
  // The wall-clock look of both searches: nodes since the last one, when
  // the input was last looked at, and since when a line has waited unread
  // (0: none).
  u16 clock_count = 0;
  i64 input_checked_us = 0;
  i64 input_seen_us = 0;
};

// Processor time of the running iteration, microseconds.
struct SearchClock {
  i64 start = 0;
  i64 now = 0;
  // At least MIN_ITERATION_SECONDS, so that rates stay finite.
  double elapsed_seconds() const {
    const double t = static_cast<double>(now - start) / 1000000.0;
    return t > search_params::MIN_ITERATION_SECONDS ? t : search_params::MIN_ITERATION_SECONDS;
  }
};

// What the root knows: its moves, its key, the iteration's figures and the
// best move found.
struct RootStats {
  // Generated once per "go" and kept across its iterations; its capture
  // values are overwritten with the previous iteration's results.
  MoveList moves{};
  u64 root_key = 0;
  u64 root_nodes = 0;  // legal root moves made in the current iteration
  // Root moves of the current iteration whose search ended before any stop:
  // only they are results.
  unsigned completed_moves = 0;
  // Whether any iteration of this search completed a root move, and the
  // best completed root move of the last iteration that completed one.
  bool scored = false;
  Move best_move = 0;
  u8 best_from = 0;  // squares of the best root move found so far
  u8 best_to = 0;
  SearchClock clock{};
  // The moves the lines before this one took, which its root search leaves out.
  Move excluded[search_params::MAX_MULTIPV]{};
  unsigned excluded_count = 0;
  bool excludes(Move m) const {
    for (unsigned i = 0; i < excluded_count; ++i)
      if (excluded[i] == m) return true;
    return false;
  }
};

// What a node of the main search keeps by ply: its move lists and killers,
// and how it was reached.
struct PlyFrame {
  MoveList moves;     // the main search's list
  MoveList captures;  // quiescence's list
  // The latest cut-off move that was not a plain capture, and the one
  // before it; cleared at every iteration.
  Move killer1;
  Move killer2;
  u32 last_kind;  // kind of the move that led here
  bool in_check;  // the side to move is in check
  i32 minors;     // minor_placement of the position here, carried from ply to ply
};

// The part of the context that one search owns from its start.
struct SearchState {
  SearchControl control{};
  RootStats root{};
  u64 ply_keys[PLY_TABLE]{};  // the keys of the line, by ply
  SearchLimits limits{};
};

struct SearchContext : SearchState {
  SearchContext(Position& position, Hash& hash, const GameHistory& history, SearchHost& outside)
      : pos(position), table(hash), game(history), host(outside) {}
  SearchContext(const SearchContext&) = delete;
  SearchContext& operator=(const SearchContext&) = delete;

  Position& pos;
  Hash& table;
  const GameHistory& game;
  SearchHost& host;

  // The pawn terms of the positions evaluated, kept across searches.
  PawnCache pawn_cache;
  // The principal variation, kept across searches as it always has been: a
  // search records every line before it reports it.
  PvStore pv{};
  PlyFrame frames[PLY_TABLE]{};

  // The lines of an iteration with several, by rank.
  PvLine ranked_lines[search_params::MAX_MULTIPV]{};

  // Every field of SearchState as a fresh search has it.
  void reset_state() { static_cast<SearchState&>(*this) = SearchState{}; }
  void clear_killers() {
    for (PlyFrame& f : frames) f.killer1 = f.killer2 = 0;
  }

  PlyFrame& frame(int ply) {
    assert(ply >= 0 && ply < PLY_TABLE);
    return frames[ply];
  }
  u64& ply_key(int ply) {
    assert(ply >= 0 && ply < PLY_TABLE);
    return ply_keys[ply];
  }
};
