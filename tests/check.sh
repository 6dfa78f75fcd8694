#!/usr/bin/env bash
# The fast tier (make check): builds build/ alone, then runs side by side the
# layer and format checks, the x86-64 unit tests, the bench signature, the
# perft suite, the protocol transcripts of build/zelkor and the two modes'
# agreement (modes.sh). Prints the log of each part that fails (its "ok"
# lines left out) and closes with one line:
# "check: N passed, N failed in S s (...)". make test remains the full gate.
set -u
cd "$(dirname "$0")/.."
export LC_ALL=C

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
started=$(date +%s%N)
seconds_since() { awk -v ns=$(($(date +%s%N) - $1)) 'BEGIN { printf "%.1f", ns / 1e9 }'; }

if ! make --no-print-directory build64 > "$work/build.log" 2>&1; then
  cat "$work/build.log"
  echo "check: 0 passed, 1 failed in $(seconds_since "$started") s (the build of build/ failed)"
  exit 1
fi
built=$(seconds_since "$started")

# name, then the command; each part writes its own log.
parts=(
  "layers|tests/layers/run.sh"
  "format|make --no-print-directory format-check"
  "unit tests|build/zelkor-tests --gtest_brief=1 --gtest_color=no"
  "bench signature|tests/bench/run.sh build"
  "perft|tests/perft/run.sh build"
  "protocol|tests/protocol/run.sh build/zelkor"
  "modes|tests/protocol/modes.sh build/zelkor"
)
pids=()
for i in "${!parts[@]}"; do
  command=${parts[$i]#*|}
  (
    part_start=$(date +%s%N)
    $command > "$work/$i.log" 2>&1
    echo "$? $(seconds_since "$part_start")" > "$work/$i.result"
  ) &
  pids+=($!)
done
wait "${pids[@]}"

passed=0 failed=0 summary=()
for i in "${!parts[@]}"; do
  name=${parts[$i]%%|*}
  read -r rc took < "$work/$i.result"
  if [ "$rc" = 0 ]; then
    passed=$((passed + 1))
    summary+=("$name ${took} s")
  else
    failed=$((failed + 1))
    summary+=("$name FAILED")
    echo "== FAILED $name: ${parts[$i]#*|} (exit status $rc)"
    grep -v '^ok ' "$work/$i.log" | tail -60
  fi
done
list=$(printf '%s, ' "${summary[@]}")
echo "check: $passed passed, $failed failed in $(seconds_since "$started") s (build $built s; ${list%, })"
[ "$failed" = 0 ]
