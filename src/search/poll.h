// The search's look at the outside world: every POLL_INTERVAL horizon nodes
// it asks the host for waiting input ("stop", "quit") and tests its time
// limits; every DEADLINE_INTERVAL main-search nodes it reads the deadline;
// every CLOCK_INTERVAL nodes of either search it looks at the wall clock.
// The checks themselves are out of line and cold: the node counting that
// calls them is inlined at every node, and with the checks inlined there
// too each node paid for saving the registers their calls need.
#pragma once

#include "search/context.h"
#include "search/params.h"

inline void check_deadline(SearchContext& ctx) {
  SearchControl& c = ctx.control;
  if (c.deadline_us > NO_DEADLINE && ctx.host.wall_time_us() >= c.deadline_us) c.stop = 1;
}

// Moves made since the "go", all iterations counted.
inline u64 go_nodes(const SearchContext& ctx) {
  return ctx.control.nodes_before + ctx.root.root_nodes + ctx.control.nodes;
}

// The deadline, and the node limit when there is one.
[[gnu::noinline, gnu::cold]] inline void check_limits(SearchContext& ctx) {
  check_deadline(ctx);
  if (ctx.control.node_limit && go_nodes(ctx) >= ctx.control.node_limit) ctx.control.stop = 1;
}

// The ponderhit: the time limits of the "go" start now, the current
// iteration's processor time with them.
void arm_time_limits(SearchContext& ctx, i64 from_us, bool at_ponderhit = false);
inline void ponderhit(SearchContext& ctx) {
  if (!ctx.control.pondering) return;
  ctx.control.pondering = false;
  arm_time_limits(ctx, ctx.host.wall_time_us(), true);
  ctx.root.clock.start = ctx.host.processor_time_us();
}

// Reads a waiting line and acts on it.
inline void read_input(SearchContext& ctx) {
  SearchControl& c = ctx.control;
  c.input_seen_us = 0;
  switch (ctx.host.poll_input()) {
    case InputEvent::STOP: c.stop = 1; break;
    case InputEvent::END_OF_INPUT:
      // The interface has gone: an unlimited search would never end.
      if (c.stop_at_end_of_input) c.stop = 1;
      break;
    case InputEvent::PONDERHIT: ponderhit(ctx); break;
    case InputEvent::NOTHING: break;
  }
}

// Reads waiting input, tests the hard limit and the deadline; resets the count.
[[gnu::noinline, gnu::cold]] inline void poll_input_and_clock(SearchContext& ctx) {
  SearchControl& c = ctx.control;
  read_input(ctx);
  ctx.root.clock.now = ctx.host.processor_time_us();
  if (c.time_limit > 0 && ctx.root.clock.elapsed_seconds() > c.time_limit) c.stop = 1;
  check_limits(ctx);
  c.poll_count = 0;
}

// Called at every horizon node of the main search.
inline void poll_search_input(SearchContext& ctx) {
  if (ctx.control.poll_count > search_params::POLL_INTERVAL) [[unlikely]]
    poll_input_and_clock(ctx);
  ++ctx.control.poll_count;
}

// The wall-clock look: the deadline, then the input at most every
// INPUT_CHECK_US. In the plain mode a line is read here only once it has
// waited INPUT_GRACE_US unread, so that piped input, which the node-count
// poll reaches within a fraction of that, is read where the node count says.
[[gnu::noinline, gnu::cold]] inline void check_clock(SearchContext& ctx) {
  SearchControl& c = ctx.control;
  const i64 now = ctx.host.wall_time_us();
  if (c.deadline_us > NO_DEADLINE && now >= c.deadline_us) c.stop = 1;
  if (now - c.input_checked_us < search_params::INPUT_CHECK_US) return;
  c.input_checked_us = now;
  if (!ctx.host.input_waiting()) {
    c.input_seen_us = 0;
  } else if (ctx.host.reads_input_at_once() ||
             (c.input_seen_us && now - c.input_seen_us >= search_params::INPUT_GRACE_US)) {
    read_input(ctx);
  } else if (!c.input_seen_us) {
    c.input_seen_us = now;
  }
}

// Called at every node of both searches.
inline void count_clock_node(SearchContext& ctx) {
  if (++ctx.control.clock_count >= search_params::CLOCK_INTERVAL) [[unlikely]] {
    ctx.control.clock_count = 0;
    check_clock(ctx);
  }
}

// Called at every node of the main search: the deadline and the node limit
// are read every deadline_interval nodes, horizon or not. Table cut-offs,
// repetitions and pruning can keep a deep search away from its horizon for
// seconds.
inline void count_deadline_node(SearchContext& ctx) {
  SearchControl& c = ctx.control;
  if (c.deadline_interval && ++c.deadline_count >= c.deadline_interval) [[unlikely]] {
    c.deadline_count = 0;
    check_limits(ctx);
  }
}
