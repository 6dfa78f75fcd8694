#!/usr/bin/env bash
# Usage: tools/perft-compare.sh [BUILD_DIR] [ROUNDS]
#
# Move generation speed of BUILD_DIR/zelkor-perft (default build/) against
# Debian's stockfish, on the start position at depth 6 and on the castling
# and promotion position at depth 5. Each round runs the two programs one
# after the other on one pinned core, in alternating order, and both node
# counts must match the known totals. The table gives per position the median
# over ROUNDS rounds (default 5) of each program's processor time and rate,
# and the zelkor/stockfish ratio of rates (above 1: zelkor is faster).
#
# Processor time: zelkor-perft's user + sys from /usr/bin/time (the whole
# process; its set-up is negligible); stockfish's is the growth of its user +
# sys in /proc/PID/stat between readyok and its "Nodes searched" line, which
# leaves out its start-up and network loading but has a resolution of one
# clock tick (10 ms). The wall time of the same spans is shown as a check.
#
# Environment: PERFT_CORE picks the core, STOCKFISH the stockfish binary.
set -euo pipefail

usage() { echo "usage: $0 [BUILD_DIR] [ROUNDS]" >&2; exit 2; }
[[ $# -le 2 ]] || usage
[[ ${1:-} != -h && ${1:-} != --help ]] || usage
repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
build_dir=${1:-$repo/build}
rounds=${2:-5}
[[ $rounds =~ ^[1-9][0-9]*$ ]] || usage
zelkor=$build_dir/zelkor-perft
[[ -x $zelkor ]] || { echo "no $zelkor (build it with make build64 or make build32)" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 2; }

stockfish=${STOCKFISH:-/usr/games/stockfish}
if [[ ! -x $stockfish && $stockfish == /usr/games/stockfish ]]; then
  [[ $(id -u) == 0 ]] || { echo "stockfish missing: sudo apt-get install stockfish" >&2; exit 2; }
  echo "installing stockfish ..." >&2
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq stockfish >/dev/null
fi
[[ -x $stockfish ]] || { echo "no stockfish at $stockfish" >&2; exit 2; }

# One core of the affinity list, not cpu 0 when there is a choice.
pick_core() {
  local list
  list=$(taskset -pc $$ | sed 's/.*: *//')
  for part in ${list//,/ }; do
    if [[ $part == *-* ]]; then seq "${part%-*}" "${part#*-}"; else echo "$part"; fi
  done | awk 'NR == 1 { first = $1 } $1 != 0 { print; found = 1; exit } END { if (!found) print first }'
}
core=${PERFT_CORE:-$(pick_core)}

names=(startpos kiwipete)
fens=("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1")
depths=(6 5)
expected=(119060324 193690690)

tmp=$(mktemp -d /tmp/zelkor-perft-compare.XXXXXX)
sf_pid=""
cleanup() {
  [[ -z $sf_pid ]] || kill "$sf_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
ticks_per_s=$(getconf CLK_TCK)

# Results of a run go to the globals nodes, cpu and wall (seconds).

# run_zelkor FEN DEPTH
run_zelkor() {
  local t0 t1
  t0=$EPOCHREALTIME
  taskset -c "$core" /usr/bin/time -f "%U %S" -o "$tmp/time" "$zelkor" "$1" "$2" >"$tmp/out" 2>&1 ||
    { echo "zelkor-perft failed:" >&2; tail -n 5 "$tmp/out" >&2; exit 1; }
  t1=$EPOCHREALTIME
  nodes=$(sed -n 's/^total: *//p' "$tmp/out")
  cpu=$(awk 'END { printf "%.3f", $1 + $2 }' "$tmp/time")
  wall=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')
}

# User + sys clock ticks of process $1, all its threads.
proc_ticks() {
  local stat
  stat=$(<"/proc/$1/stat")
  stat=${stat##*) }  # the fields after the command name, from field 3 on
  awk '{ print $12 + $13 }' <<<"$stat"
}

# sf_wait_for PATTERN: reads stockfish's output up to a line matching PATTERN
# (an extended regex) and leaves that line in $sf_line.
sf_wait_for() {
  while IFS= read -r -t 600 -u "${SF[0]}" sf_line; do
    [[ $sf_line =~ $1 ]] && return 0
  done
  echo "stockfish: no line matching '$1'" >&2
  exit 1
}

# run_stockfish FEN DEPTH: a fresh stockfish on one thread; its perft runs on
# a search thread, so it answers at once and the timing ends on the
# "Nodes searched" line rather than on readyok.
run_stockfish() {
  local before after t0 t1
  coproc SF { exec taskset -c "$core" "$stockfish" 2>&1; }
  sf_pid=$SF_PID
  echo uci >&"${SF[1]}"
  sf_wait_for '^uciok'
  printf 'setoption name Threads value 1\nposition fen %s\nisready\n' "$1" >&"${SF[1]}"
  sf_wait_for '^readyok'
  before=$(proc_ticks "$sf_pid")
  t0=$EPOCHREALTIME
  echo "go perft $2" >&"${SF[1]}"
  sf_wait_for '^Nodes searched: '
  t1=$EPOCHREALTIME
  after=$(proc_ticks "$sf_pid")
  echo quit >&"${SF[1]}"
  wait "$sf_pid" || true
  sf_pid=""
  nodes=${sf_line#Nodes searched: }
  cpu=$(awk -v a="$before" -v b="$after" -v hz="$ticks_per_s" 'BEGIN { printf "%.3f", (b - a) / hz }')
  wall=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')
}

median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A cpu_of wall_of
echo "zelkor: $zelkor, stockfish: $($stockfish quit </dev/null | head -1 | cut -d' ' -f1-2), core $core, $rounds rounds"
for (( r = 1; r <= rounds; r++ )); do
  line="round $r/$rounds:"
  for i in "${!names[@]}"; do
    # Odd rounds start with zelkor, even rounds with stockfish.
    if (( r % 2 )); then order="zelkor stockfish"; else order="stockfish zelkor"; fi
    for prog in $order; do
      "run_$prog" "${fens[$i]}" "${depths[$i]}"
      if [[ $nodes != "${expected[$i]}" ]]; then
        echo "$prog: ${names[$i]} depth ${depths[$i]} gave ${nodes:-nothing}, expected ${expected[$i]}" >&2
        exit 1
      fi
      cpu_of[$prog,$i]+="$cpu "
      wall_of[$prog,$i]+="$wall "
      line+=" ${names[$i]} $prog ${cpu}s"
    done
  done
  echo "$line"
done

echo
printf '%-9s %5s %10s | %8s %8s %8s | %8s %8s %8s | %11s %11s\n' position depth nodes \
  "zk cpu s" "zk wall" "zk Mn/s" "sf cpu s" "sf wall" "sf Mn/s" "ratio (cpu)" "ratio(wall)"
for i in "${!names[@]}"; do
  zc=$(median <<<"${cpu_of[zelkor,$i]}");    zw=$(median <<<"${wall_of[zelkor,$i]}")
  sc=$(median <<<"${cpu_of[stockfish,$i]}"); sw=$(median <<<"${wall_of[stockfish,$i]}")
  awk -v name="${names[$i]}" -v d="${depths[$i]}" -v n="${expected[$i]}" \
      -v zc="$zc" -v zw="$zw" -v sc="$sc" -v sw="$sw" 'BEGIN {
    printf "%-9s %5d %10d | %8.3f %8.3f %8.1f | %8.3f %8.3f %8.1f | %11.3f %11.3f\n",
      name, d, n, zc, zw, n / zc / 1e6, sc, sw, n / sc / 1e6, sc / zc, sw / zw
  }'
done
echo "(medians over $rounds rounds; Mn/s from processor time; ratio = zelkor rate / stockfish rate)"
