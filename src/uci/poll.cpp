// The cold half of the input poll: the readiness test, the line read and the
// clock readings.
#include "uci/poll.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hash/hash_table.h"
#include "search/deepening.h"
#include "uci/clock.h"
#include "uci/input.h"

void check_deadline(SearchControl& control) {
  if (control.deadline_us > 0 && wall_time_us() >= control.deadline_us) control.stop = 1;
}

void poll_input_and_clock(SearchControl& control) {
  if (input_waiting()) {
    if (read_line(control.input_line)) {
      if (std::strcmp(control.input_line, "quit") == 0) {
        std::fputs("Zelkor: quit command. I am terminated.\n", stdout);
        hash_table.free_hash();
        std::exit(1);
      }
      if (std::strcmp(control.input_line, "stop") == 0) control.stop = 1;
    } else if (control.stop_at_end_of_input) {
      control.stop = 1;  // the interface has gone: an unlimited search would never end
    }
  }
  read_clock(root_stats.clock);
  if (control.time_limit > 0 && elapsed_seconds(root_stats.clock) > control.time_limit) control.stop = 1;
  check_deadline(control);
  control.poll_count = 0;
}
