#!/usr/bin/env bash
# Usage: tools/wasm-bench.sh [ROUNDS]
#
# The WebAssembly bench under node beside the x86-64 bench: each round runs
# `build/zelkor bench` and `build-wasm/zelkor bench` at the same time, each
# pinned to a core of its own (swapped every other round), and takes the
# ratio of their processor times: the searches' own (the bench's "Total
# processor time", which under node counts the process's every thread, the
# compiler's included) and the whole process's (user + sys, node's start and
# the module's compilation included). Prints the median, min and max of both
# ratios over ROUNDS rounds (default 5). Build both first (make build64 wasm).
#
# Environment: BENCH_CORES=X,Y picks the two cores (default 2,3).
set -euo pipefail

rounds=${1:-5}
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [ROUNDS]" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
native=$root/build/zelkor
wasm=$root/build-wasm/zelkor
for b in "$native" "$wasm"; do [[ -x $b ]] || { echo "no engine at $b (make build64 wasm)" >&2; exit 2; }; done
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 2; }
cores=${BENCH_CORES:-2,3}
core_x=${cores%,*} core_y=${cores#*,}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# run BENCH CORE OUT: OUT.log gets the bench's output, OUT.time user and sys.
run() { taskset -c "$2" /usr/bin/time -f "%U %S" -o "$3.time" "$1" bench > "$3.log"; }
searches() { sed -n 's/^Total processor time (ms): \([0-9]*\)/\1/p' "$1.log" | awk '{ printf "%.3f\n", $1 / 1000 }'; }
process() { awk '{ printf "%.3f\n", $1 + $2 }' "$1.time"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f\n", a / b }'; }
stats() { sort -g | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "median %.2f, min %.2f, max %.2f", m, v[1], v[NR] }'; }

: > "$tmp/search-ratios"
: > "$tmp/process-ratios"
printf '%-8s %14s %14s %7s %14s %14s %7s\n' round "native search" "wasm search" ratio "native proc." "wasm proc." ratio
for (( r = 1; r <= rounds; r++ )); do
  if (( r % 2 )); then cn=$core_x cw=$core_y; else cn=$core_y cw=$core_x; fi
  run "$native" "$cn" "$tmp/native" &
  run "$wasm" "$cw" "$tmp/wasm" &
  wait
  for side in native wasm; do
    grep -qx "Nodes searched: $(tr -d ' \n' < "$root/tests/bench/signature")" "$tmp/$side.log" || { echo "$side: wrong signature" >&2; exit 1; }
  done
  sn=$(searches "$tmp/native") sw=$(searches "$tmp/wasm") pn=$(process "$tmp/native") pw=$(process "$tmp/wasm")
  rs=$(ratio "$sw" "$sn") rp=$(ratio "$pw" "$pn")
  echo "$rs" >> "$tmp/search-ratios"
  echo "$rp" >> "$tmp/process-ratios"
  printf '%-8s %12s s %12s s %7s %12s s %12s s %7s\n' "$r/$rounds" "$sn" "$sw" "$rs" "$pn" "$pw" "$rp"
done
echo "WebAssembly / x86-64 processor time, searches: $(stats < "$tmp/search-ratios")"
echo "WebAssembly / x86-64 processor time, whole process: $(stats < "$tmp/process-ratios")"
