#!/usr/bin/env bash
# The x86-64 and the 32-bit builds are one program: for every session of
# positions.txt, in the default mode and with --standard-uci, both must write
# the same bytes (the nps figure, and the standard mode's time, masked), and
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
mask() { sed -e 's/ nps -\{0,1\}[0-9][0-9]*/ nps N/' -e 's/ time [0-9][0-9]*/ time N/' "$1"; }

passed=0 failed=0
fail() {
  failed=$((failed + 1))
  echo "FAILED  $1"
}

# Runs one build on an input in a fresh working directory, as a GUI feeds
# it: the line after a "go" goes out once that search's bestmove is in (a
# search reads and drops what arrives while it runs, and the standard mode
# reads its input at once).
run_engine() {
  local engine=$1 input=$2 out=$3 line searches=0 waited
  shift 3
  mkdir "$out.cwd"
  mkfifo "$out.fifo"
  (cd "$out.cwd" && exec timeout 300 "$engine" "$@" < "$out.fifo" > "$out" 2>/dev/null) &
  local pid=$!
  exec {feed}> "$out.fifo"
  while IFS= read -r line; do
    echo "$line" >&$feed
    case "$line" in go*)
      searches=$((searches + 1)) waited=0
      while [ "$(grep -c '^bestmove ' "$out")" -lt $searches ] && kill -0 $pid 2>/dev/null && [ $waited -lt 30000 ]; do
        sleep 0.01
        waited=$((waited + 1))
      done ;;
    esac
  done < "$input"
  exec {feed}>&-
  wait $pid
  echo $? > "$out.status"
  rm -rf "$out.cwd" "$out.fifo"
}

# The last search's depth and nodes, for the report.
last_search() {
  sed -n -e 's/^info  nps .* depth \([0-9]*\) .* nodes \([0-9]*\) .*/depth \1, \2 nodes/p' \
    -e 's/^info depth \([0-9]*\) seldepth .* nodes \([0-9]*\) .*/depth \1, \2 nodes/p' "$1" | tail -1
}

while IFS='|' read -r session commands; do
  case "$session" in '' | '#'*) continue ;; esac
  for mode in default standard; do
    name=$session args=()
    if [ $mode = standard ]; then name="$session.standard" args=(--standard-uci); fi
    input="$work/$name.in"
    { echo uci; tr ';' '\n' <<< "$commands"; } > "$input"
    start=$(date +%s%N)
    run_engine "$dir64/zelkor" "$input" "$work/$name.64" "${args[@]}" &
    run_engine "$dir32/zelkor" "$input" "$work/$name.32" "${args[@]}" &
    wait
    ms=$((($(date +%s%N) - start) / 1000000))
    mask "$work/$name.64" > "$work/$name.64.masked"
    mask "$work/$name.32" > "$work/$name.32.masked"
    problem=""
    if ! cmp -s "$work/$name.64.masked" "$work/$name.32.masked"; then
      problem="outputs differ: $(cmp "$work/$name.64.masked" "$work/$name.32.masked" 2>&1)"
    elif [ "$(cat "$work/$name.64.status")" != 0 ] || [ "$(cat "$work/$name.32.status")" != 0 ]; then
      problem="exit status $(cat "$work/$name.64.status") / $(cat "$work/$name.32.status")"
    elif grep -q -e '^ERROR' -e '^info string ERROR' -e 'white test_' "$work/$name.64" "$work/$name.32"; then
      problem="diagnostic lines: $(grep -h -e '^ERROR' -e '^info string ERROR' -e 'white test_' "$work/$name.64" | head -1)"
    elif [ "$(grep -c '^bestmove ' "$work/$name.64")" != "$(grep -c '^go ' "$input")" ]; then
      problem="not one bestmove per go"
    fi
    if [ -n "$problem" ]; then
      fail "$name: $problem"
      diff <(cat "$work/$name.64.masked") <(cat "$work/$name.32.masked") | head -6 | cut -c1-160 | sed 's/^/        /'
    else
      passed=$((passed + 1))
      echo "ok      $name ($(last_search "$work/$name.64"), ${ms} ms)"
    fi
  done
done < "$here/positions.txt"

# Benchmarks: everything but the times must agree.
bench_figures() {
  "$1/zelkor" bench > "$2" || return 1
  # Columns 45 to 53 hold the time of a position.
  grep -v '^Total time\|^Nodes/second' "$2" | cut -c1-44,54-
}
if [ -x "$dir64/zelkor" ] && [ -x "$dir32/zelkor" ]; then
  if bench_figures "$dir64" "$work/bench.64" > "$work/bench.64.figures" &&
    bench_figures "$dir32" "$work/bench.32" > "$work/bench.32.figures" &&
    cmp -s "$work/bench.64.figures" "$work/bench.32.figures"; then
    passed=$((passed + 1))
    echo "ok      bench: $(grep '^Nodes searched' "$work/bench.64")"
  else
    fail "bench: the builds disagree or a benchmark failed"
    diff "$work/bench.64.figures" "$work/bench.32.figures" | head -10 | sed 's/^/        /'
  fi
else
  fail "bench: zelkor missing in $dir64 or $dir32"
fi

echo "cross-build comparison of $dir64 and $dir32: $passed ok, $failed failing"
[ $failed -eq 0 ]
