#!/usr/bin/env bash
# Timed protocol sessions: lines written to the real engine with delays in
# between, and checks of properties (a legal bestmove, the wall-clock time
# a move takes, what the search decided, the exit status) where exact bytes
# depend on timing.
#
#   timed.sh ENGINE
#
# A move's deadline comes from zelkor-go-limits beside ENGINE, the engine's
# own reading of the "go" line.
set -u
export LC_ALL=C

. "$(dirname "$0")/../support/checks.sh"
engine_argument "$@"
# The deadlines are the same in every build: the tool beside a native
# engine, the x86-64 build's beside the WebAssembly launcher.
limits_tool=$(dirname "$engine")/zelkor-go-limits
[ -f "$limits_tool.wasm" ] && limits_tool=$(cd "$(dirname "$0")/../.." && pwd)/build/zelkor-go-limits
[ -x "$limits_tool" ] || { echo "no $limits_tool beside the engine" >&2; exit 2; }

# Every wall-clock check is the engine's own bound plus this: what a busy
# machine may add to a time measured here (the engine and this script
# waiting for a processor, the pipe, the 5 ms polling of the output). The
# faults these checks are for (a stop read only when an iteration ends, a
# deadline the capture search does not look at) cost whole seconds.
SCHEDULING_TOLERANCE_MS=250
# The engine's bound for reading a waiting line: it looks at the input on
# the wall clock every INPUT_CHECK_US and reads a line left waiting
# INPUT_GRACE_US (src/search/params.h), whatever the search is doing.
READ_BOUND_MS=1010
read_limit_ms=$((READ_BOUND_MS + SCHEDULING_TOLERANCE_MS))

work=$(mktemp -d)
trap 'exec 3>&- 2>/dev/null; rm -rf "$work"' EXIT

KIWIPETE="r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
MIDDLEGAME_BLACK="r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R b KQ - 0 8"
# Legal but hostile: the first iteration is one exploding capture search.
NINE_QUEENS="rnbqkbnr/qqqqqqqq/8/8/8/8/QQQQQQQQ/RNBQKBNR w - - 0 1"
HEAVY="rrqqkqqr/bbnnqqqq/8/8/8/8/QQQQNNBB/RQQQKQRR w - - 0 1"
# A sparse ending whose deep trees reach the horizon slowly.
BLOCKED_PAWNS="8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - - 0 1"

passed=0 failed=0
session=""  # the running session's directory

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Starts the engine in a fresh working directory, its input a pipe on fd 3.
# start NAME [ARGUMENT...]: the engine's arguments after the name.
start() {
  session="$work/$1"
  shift
  mkdir "$session"
  mkfifo "$session/in"
  (cd "$session" && timeout 120 "$engine" "$@" < in > out 2>/dev/null; echo $? > status) &
  exec 3> "$session/in"
}
send() { printf '%s\n' "$1" >&3; }
# Closes the engine's input and waits for the session to end.
finish() {
  exec 3>&-
  wait
}
# Waits until a line matching the pattern has been written; fails after seconds.
wait_for() {
  local pattern=$1 seconds=$2 deadline=$(($(now_ms) + $2 * 1000))
  while ! grep -q -- "$pattern" "$session/out" 2>/dev/null; do
    [ "$(now_ms)" -lt "$deadline" ] || return 1
    sleep 0.005
  done
}

# Sends LINE and waits up to SECONDS for the bestmove; took: the ms between.
answer_time() {  # line seconds
  local sent
  sent=$(now_ms)
  send "$1"
  wait_for '^bestmove' "$2"
  took=$(($(now_ms) - sent))
}

check() {
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
    echo "ok      $what"
  else
    failed=$((failed + 1))
    echo "FAILED  $what"
    [ -n "$session" ] && tail -5 "$session/out" | cut -c1-160 | sed 's/^/        /'
  fi
}

status_is() { [ "$(cat "$session/status" 2>/dev/null)" = "$1" ]; }
has_line() { grep -qx -- "$1" "$session/out"; }
count_lines() { grep -c -- "$1" "$session/out"; }
no_diagnostics() { ! grep -q -e '^ERROR' -e 'white test_' "$session/out"; }

# The bestmove names a move of the root list: every legal root move is
# announced by an "info currmove" line at depth 1.
bestmove_legal() {
  local best
  best=$(sed -n 's/^bestmove \(....\).*/\1/p' "$session/out" | tail -1)
  [ -n "$best" ] && grep -q "^info currmove $best currmovenumber [0-9]* depth 1\$" "$session/out"
}

# The deadline in whole ms that the engine gives GO-LINE with SIDE to move
# after a "position" command of no moves, rounded up (down: rounded down, for
# a bound from below); --standard-uci reads the line as the standard mode does.
deadline_ms() {  # side go-line [up|down] [--standard-uci]
  "$limits_tool" ${4:-} "$1" 0 $2 2>/dev/null | awk -v round="${3:-up}" '
    { for (i = 1; i < NF; i++) if ($i == "deadline-ms") d = $(i + 1) }
    END { if (d == "" || d == "none") exit 1; printf "%d\n", d == int(d) || round == "down" ? int(d) : int(d) + 1 }'
}

# The search stopped after its first iteration: no line of a later depth.
first_iteration_only() {
  grep -q '^info  nps [0-9]* depth 1 ' "$session/out" &&
    ! grep -q '^info .* depth \([2-9]\|[1-9][0-9]\) ' "$session/out"
}

# After a stop no further root move is announced and no iteration starts:
# the last currmove line is directly followed by the iteration line of its
# depth, then the bestmove, which plays the first move of that line.
stop_ends_iteration() {
  local tail3 depth
  tail3=$(sed '/^bestmove/q' "$session/out" | grep -v '^$' | tail -3)
  depth=$(echo "$tail3" | sed -n '1s/^info currmove .* depth \([0-9]*\)$/\1/p')
  [ -n "$depth" ] || return 1
  echo "$tail3" | sed -n 2p | grep -q "^info  nps [0-9]* depth $depth " || return 1
  local first best
  first=$(echo "$tail3" | sed -n '2s/.* pv \([a-h1-8]*\).*/\1/p')
  best=$(echo "$tail3" | sed -n '3s/^bestmove //p')
  [ "$first" = "$best" ]
}

# --- "quit" during "go infinite" ends the process at once, without bestmove.
start quit-during-infinite
send uci
send "position fen $KIWIPETE"
send "go infinite"
sleep 0.5
sent=$(now_ms)
send quit
finish
took=$(($(now_ms) - sent))
check "quit during go infinite: status 1" status_is 1
check "quit during go infinite: message is the last line" \
  [ "$(tail -1 "$session/out")" = "Zelkor: quit command. I am terminated." ]
check "quit during go infinite: no bestmove" [ "$(count_lines '^bestmove')" = 0 ]
check "quit during go infinite: ends in ${took} ms, under $read_limit_ms ms" [ "$took" -lt $read_limit_ms ]

# --- "stop" during "go infinite": the iteration under way ends and a legal
# move follows; "isready" sent during the search is swallowed for good, and
# the loop answers the next one.
start stop-during-infinite
send uci
send "position fen $KIWIPETE"
send "go infinite"
sleep 0.3
send isready
sleep 0.4
answer_time stop 5
sleep 0.1
send isready
wait_for '^readyok' 5
finish
check "stop during go infinite: bestmove in ${took} ms, under $read_limit_ms ms" [ "$took" -lt $read_limit_ms ]
check "stop during go infinite: bestmove is a legal root move" bestmove_legal
check "stop during go infinite: no new root move or iteration after the stop" stop_ends_iteration
check "isready during a search: never answered" [ "$(count_lines '^readyok')" = 1 ]
check "stop during go infinite: end of input after it gives status 0" status_is 0
check "stop during go infinite: no diagnostics" no_diagnostics

# --- "go infinite" whose input is closed: the interface has gone, the
# search stops and the engine ends with status 0.
start infinite-then-end-of-input
send uci
send "position fen $MIDDLEGAME_BLACK"
send "go infinite"
sent=$(now_ms)
finish
took=$(($(now_ms) - sent))
check "go infinite then end of input: status 0 in ${took} ms, under $read_limit_ms ms" \
  eval 'status_is 0 && [ "$took" -lt $read_limit_ms ]'
check "go infinite then end of input: legal bestmove" bestmove_legal

# --- Searches under a clock or a move time answer by their deadline, on
# the wall clock; a deadline of 0 (a clock at or under its reserve) lets the
# search finish its first iteration only.
# clock_session NAME SIDE POSITION GO-LINE
clock_session() {
  local name=$1 side=$2 position=$3 go=$4 deadline limit took
  deadline=$(deadline_ms "$side" "$go") || { check "$go: a deadline from $limits_tool" false; return; }
  limit=$((deadline + SCHEDULING_TOLERANCE_MS))
  start "$name"
  send uci
  send "position fen $position"
  send isready
  wait_for '^readyok' 5
  answer_time "$go" 30
  finish
  check "$go: answered in ${took} ms, under $limit ms (deadline $deadline ms)" [ "$took" -lt "$limit" ]
  [ "$deadline" = 0 ] && check "$go: stopped after the first iteration" first_iteration_only
  check "$go: legal bestmove, no diagnostics" eval 'bestmove_legal && no_diagnostics'
}
clock_session wtime-1000 w "$KIWIPETE" "go wtime 1000 winc 0 btime 1000 binc 0"
clock_session wtime-1000-inc w "$KIWIPETE" "go wtime 1000 winc 1000 btime 1000 binc 1000"
# At or under the reserve of 150 ms: the first iteration only, whatever the increment.
clock_session wtime-100-inc w "$KIWIPETE" "go wtime 100 winc 2000 btime 100 binc 2000"
clock_session wtime-40 w "$KIWIPETE" "go wtime 40 btime 40"
clock_session btime-1000 b "$MIDDLEGAME_BLACK" "go wtime 60000 btime 1000"
clock_session btime-3000 b "$MIDDLEGAME_BLACK" "go btime 3000 wtime 3000 movestogo 40"
# A move time is the length of the search, not a seventh of it.
clock_session movetime-500 w "$KIWIPETE" "go movetime 500"

# The deadline holds from the first node, inside the capture search too: a
# move time or a clock is kept in positions whose first iteration explodes.
clock_session movetime-nine-queens w "$NINE_QUEENS" "go movetime 100"
clock_session clock-nine-queens w "$NINE_QUEENS" "go wtime 1000 btime 1000"
clock_session movetime-heavy w "$HEAVY" "go movetime 100"
clock_session clock-heavy w "$HEAVY" "go wtime 1000 btime 1000"

# "stop" and "quit" are read within the engine's reading bound in every search.
# The engine is up before the search is sent: a program that takes a moment
# to start (the WebAssembly one under node) is timed on its search alone.
# answer_session NAME POSITION SECONDS-BEFORE LINE
answer_session() {
  start "$1"
  send uci
  send "position fen $2"
  send isready
  wait_for '^readyok' 5
  send "go infinite"
  sleep "$3"
  local sent took
  sent=$(now_ms)
  send "$4"
  if [ "$4" = quit ]; then
    finish
  else
    wait_for '^bestmove' 20
  fi
  took=$(($(now_ms) - sent))
  [ "$4" = quit ] || finish
  check "$4 after go infinite, $1: answered in ${took} ms, under $read_limit_ms ms" [ "$took" -lt $read_limit_ms ]
  [ "$4" = quit ] || check "$4 after go infinite, $1: legal bestmove, no diagnostics" \
    eval 'bestmove_legal && no_diagnostics'
}
answer_session stop-nine-queens "$NINE_QUEENS" 0.3 stop
answer_session quit-nine-queens "$NINE_QUEENS" 0.3 quit
answer_session stop-heavy "$HEAVY" 0 stop
answer_session stop-blocked-pawns "$BLOCKED_PAWNS" 2 stop

# --- The standard mode.
standard_legal() {  # the bestmove is one of the position's moves (a depth-1 root line names each)
  local best
  best=$(sed -n 's/^bestmove \(....\).*/\1/p' "$session/out" | tail -1)
  [ -n "$best" ] && [ "$best" != 0000 ]
}

# "go movetime" searches the time less its reserve (a tenth, at most 150
# ms): not less, whatever an iteration took, and not much more.
MOVETIME_MS=1000
MOVETIME_SEARCH_MS=$(deadline_ms w "go movetime $MOVETIME_MS" down --standard-uci) ||
  { echo "no deadline from $limits_tool" >&2; exit 2; }
start standard-movetime --standard-uci
send uci
send "position fen $KIWIPETE"
send isready
wait_for '^readyok' 5
answer_time "go movetime $MOVETIME_MS" 30
finish
check "standard go movetime $MOVETIME_MS: answered in ${took} ms, not before $MOVETIME_SEARCH_MS ms" \
  [ "$took" -ge "$MOVETIME_SEARCH_MS" ]
check "standard go movetime $MOVETIME_MS: answered in ${took} ms, under $((MOVETIME_MS + SCHEDULING_TOLERANCE_MS)) ms" \
  [ "$took" -lt $((MOVETIME_MS + SCHEDULING_TOLERANCE_MS)) ]
check "standard go movetime $MOVETIME_MS: no currmove line before a second" [ "$(count_lines currmove)" = 0 ]

# A ponder search writes no bestmove until "ponderhit"; from the ponderhit
# on it has the budget of its clock words (2 s: a deadline of 167 ms).
PONDER_DEADLINE_MS=$(deadline_ms w "go ponder wtime 2000 btime 2000" up --standard-uci) ||
  { echo "no deadline from $limits_tool" >&2; exit 2; }
start standard-ponderhit --standard-uci
send uci
send "position fen $KIWIPETE"
send "go ponder wtime 2000 btime 2000"
sleep 1.2
none_yet=$(count_lines '^bestmove')
answer_time ponderhit 10
finish
check "standard go ponder: no bestmove before ponderhit" [ "$none_yet" = 0 ]
check "standard ponderhit: answered in ${took} ms, under $((PONDER_DEADLINE_MS + SCHEDULING_TOLERANCE_MS)) ms" \
  [ "$took" -lt $((PONDER_DEADLINE_MS + SCHEDULING_TOLERANCE_MS)) ]
check "standard ponderhit: a move, one bestmove" eval 'standard_legal && [ "$(count_lines "^bestmove")" = 1 ]'

# "stop" during a ponder search answers at once; "quit" ends with status 0.
start standard-ponder-stop --standard-uci
send uci
send "position fen $KIWIPETE"
send "go ponder wtime 60000 btime 60000"
sleep 0.5
answer_time stop 10
send "go infinite"
sleep 0.3
send quit
finish
check "standard stop during go ponder: bestmove in ${took} ms, under $read_limit_ms ms" [ "$took" -lt $read_limit_ms ]
check "standard quit during a search: status 0, no second bestmove" \
  eval 'status_is 0 && [ "$(count_lines "^bestmove")" = 1 ]'

echo "timed protocol sessions of $engine: $passed ok, $failed failing"
[ $failed -eq 0 ]
