// The search's link to the outside: every so many horizon nodes it reads a
// waiting input line ("stop", "quit") and tests its time limits.
#pragma once

#include "search/control.h"

// Reads waiting input, tests the hard limit and the deadline; resets the count.
void poll_input_and_clock(SearchControl& control);
// Tests only the wall-clock deadline.
void check_deadline(SearchControl& control);

// Called at every horizon node of the main search.
inline void poll_search_input(SearchControl& control) {
  if (control.poll_count > 50000) poll_input_and_clock(control);
  ++control.poll_count;
}

// Called at every node of the main search: the deadline is read every
// deadline_interval nodes, horizon or not. Table cut-offs, repetitions and
// pruning can keep a deep search away from its horizon for seconds.
inline void count_deadline_node(SearchControl& control) {
  if (control.deadline_interval && ++control.deadline_count >= control.deadline_interval) {
    control.deadline_count = 0;
    check_deadline(control);
  }
}
