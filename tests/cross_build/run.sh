#!/usr/bin/env bash
# The x86-64 and the 32-bit builds are one program: for every session of
# positions.txt both must write the same bytes (the nps figure masked), and
# no search may write a self-check diagnostic ("ERROR", "white test_").
# Then both benchmarks must give the same nodes, depths, moves and signature.
#
#   run.sh [BUILD64_DIR [BUILD32_DIR]]   (default: build build32)
set -u
export LC_ALL=C

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
dir64=$(realpath "${1:-$root/build}")
dir32=$(realpath "${2:-$root/build32}")
for d in "$dir64" "$dir32"; do
  [ -x "$d/zelkor" ] || { echo "no engine at $d/zelkor" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mask() { sed 's/ nps -\{0,1\}[0-9][0-9]*/ nps N/' "$1"; }

passed=0 failed=0
fail() {
  failed=$((failed + 1))
  echo "FAILED  $1"
}

# Runs one build on an input in a fresh working directory.
run_engine() {
  local engine=$1 input=$2 out=$3
  mkdir "$out.cwd"
  (cd "$out.cwd" && timeout 300 "$engine" < "$input" > "$out" 2>/dev/null)
  echo $? > "$out.status"
  rm -rf "$out.cwd"
}

while IFS='|' read -r name commands; do
  case "$name" in '' | '#'*) continue ;; esac
  input="$work/$name.in"
  { echo uci; tr ';' '\n' <<< "$commands"; } > "$input"
  start=$(date +%s%N)
  run_engine "$dir64/zelkor" "$input" "$work/$name.64" &
  run_engine "$dir32/zelkor" "$input" "$work/$name.32" &
  wait
  ms=$((($(date +%s%N) - start) / 1000000))
  mask "$work/$name.64" > "$work/$name.64.masked"
  mask "$work/$name.32" > "$work/$name.32.masked"
  problem=""
  if ! cmp -s "$work/$name.64.masked" "$work/$name.32.masked"; then
    problem="outputs differ: $(cmp "$work/$name.64.masked" "$work/$name.32.masked" 2>&1)"
  elif [ "$(cat "$work/$name.64.status")" != 0 ] || [ "$(cat "$work/$name.32.status")" != 0 ]; then
    problem="exit status $(cat "$work/$name.64.status") / $(cat "$work/$name.32.status")"
  elif grep -q -e '^ERROR' -e 'white test_' "$work/$name.64" "$work/$name.32"; then
    problem="diagnostic lines: $(grep -h -e '^ERROR' -e 'white test_' "$work/$name.64" | head -1)"
  elif [ "$(grep -c '^bestmove ' "$work/$name.64")" != "$(grep -c '^go ' "$input")" ]; then
    problem="not one bestmove per go"
  fi
  if [ -n "$problem" ]; then
    fail "$name: $problem"
    diff <(cat "$work/$name.64.masked") <(cat "$work/$name.32.masked") | head -6 | cut -c1-160 | sed 's/^/        /'
  else
    passed=$((passed + 1))
    echo "ok      $name ($(grep '^info  nps' "$work/$name.64" | tail -1 | sed 's/.* depth \([0-9]*\) .* nodes \([0-9]*\) .*/depth \1, \2 nodes/'), ${ms} ms)"
  fi
done < "$here/positions.txt"

# Benchmarks: everything but the times must agree.
bench_figures() {
  "$1/zelkor-bench" > "$2" || return 1
  # Columns 45 to 53 hold the time of a position.
  grep -v '^time:' "$2" | cut -c1-44,54-
}
if [ -x "$dir64/zelkor-bench" ] && [ -x "$dir32/zelkor-bench" ]; then
  if bench_figures "$dir64" "$work/bench.64" > "$work/bench.64.figures" &&
    bench_figures "$dir32" "$work/bench.32" > "$work/bench.32.figures" &&
    cmp -s "$work/bench.64.figures" "$work/bench.32.figures"; then
    passed=$((passed + 1))
    echo "ok      bench: $(grep '^signature' "$work/bench.64")"
  else
    fail "bench: the builds disagree or a benchmark failed"
    diff "$work/bench.64.figures" "$work/bench.32.figures" | head -10 | sed 's/^/        /'
  fi
else
  fail "bench: zelkor-bench missing in $dir64 or $dir32"
fi

echo "cross-build comparison of $dir64 and $dir32: $passed ok, $failed failing"
[ $failed -eq 0 ]
