// Everything one search works with: the position it searches (by reference),
// the table, the game's keys, the outside world, and the state it owns: the
// control record, the per-ply frames, the keys of the line, the principal
// variation and the root's list and figures.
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
  u16 poll_count;  // horizon nodes since the last input poll
  u8 stop;         // 1: every node entered returns 0 at once
  u64 nodes;       // legal moves made by the main searches this iteration
  u8 null_move_on;
  double time_limit;  // hard processor-time limit per iteration; <= 0: none
  // A wall-clock deadline for the whole "go" (NO_DEADLINE: none), read every
  // deadline_interval nodes of the main search, and whether the end of
  // input stops the search.
  i64 deadline_us;
  u16 deadline_count;
  u16 deadline_interval;
  u8 stop_at_end_of_input;
  // The wall-clock look of both searches: nodes since the last one, when
  // the input was last looked at, and since when a line has waited unread
  // (0: none).
  u16 clock_count;
  i64 input_checked_us;
  i64 input_seen_us;
};

// Processor time of the running iteration, microseconds.
struct SearchClock {
  i64 start;
  i64 now;
  // At least MIN_ITERATION_SECONDS, so that rates stay finite.
  double elapsed_seconds() const {
    const double t = static_cast<double>(now - start) / 1000000.0;
    return t > search_params::MIN_ITERATION_SECONDS ? t : search_params::MIN_ITERATION_SECONDS;
  }
};

struct RootStats {
  u64 root_nodes;  // legal root moves made in the current iteration
  u8 best_from;    // squares of the best root move found so far
  u8 best_to;
  SearchClock clock;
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

struct SearchContext {
  SearchContext(Position& position, Hash& hash, const GameHistory& history, SearchHost& outside)
      : pos(position), table(hash), game(history), host(outside) {}
  SearchContext(const SearchContext&) = delete;
  SearchContext& operator=(const SearchContext&) = delete;

  Position& pos;
  Hash& table;
  const GameHistory& game;
  SearchHost& host;

  SearchLimits limits;
  SearchControl control{};
  PvStore pv{};
  RootStats root{};
  // Generated once per "go" and kept across its iterations; its capture
  // values are overwritten with the previous iteration's results.
  MoveList root_list{};
  u64 root_key = 0;
  // Root moves whose search ended before any stop: only they are results.
  unsigned root_completed_moves = 0;
  // Whether any iteration of this search completed a root move.
  bool root_scored = false;
  // The best completed root move of the last iteration that completed one.
  Move root_best_move = 0;

  // The pawn terms of the positions evaluated, kept across searches.
  PawnCache pawn_cache;

  u64 ply_keys[PLY_TABLE]{};  // the keys of the line, by ply
  PlyFrame frames[PLY_TABLE]{};

  PlyFrame& frame(int ply) {
    assert(ply >= 0 && ply < PLY_TABLE);
    return frames[ply];
  }
  u64& ply_key(int ply) {
    assert(ply >= 0 && ply < PLY_TABLE);
    return ply_keys[ply];
  }
};
