// The search-wide control record and the per-ply move lists.
#pragma once

#include "board/types.h"

constexpr int INPUT_LINE_SIZE = 65536;

struct SearchControl {
  u16 poll_count;  // horizon nodes since the last input poll
  u8 stop;         // 1: every node entered returns 0 at once
  u64 nodes;       // legal moves made by the main searches this iteration
  char input_line[INPUT_LINE_SIZE];
  u8 null_move_on;
  double time_limit;  // hard processor-time limit per iteration; <= 0: none
  // Sound additions to the poll: a wall-clock deadline for the whole "go"
  // (0: none), read every deadline_interval nodes of the main search,
  // and whether the end of input stops the search (no depth or time limit).
  i64 deadline_us;
  u16 deadline_count;
  u16 deadline_interval;
  u8 stop_at_end_of_input;
};

extern SearchControl search_control;

extern MoveList move_lists[PLY_TABLE];
extern MoveList quiesce_lists[PLY_TABLE];
