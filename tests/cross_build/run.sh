#!/usr/bin/env bash
# The x86-64, the 32-bit and the WebAssembly builds are one program: for
# every session of positions.txt, in the default mode and with
# --standard-uci, every build must write the same bytes as the first (the
# nps figure, the standard mode's time and its currmove lines masked), and
# no search may write a self-check diagnostic ("ERROR", "white test_"). Then
# the benchmarks must give the same nodes, depths, moves and signature.
#
#   run.sh [BUILD64_DIR [BUILD32_DIR [BUILD_DIR...]]]   (default: build build32)
#
# A third build, such as build-wasm (whose zelkor runs the module under
# node), is compared with the first as the second is.
set -u
export LC_ALL=C

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
dirs=("$(realpath "${1:-$root/build}")" "$(realpath "${2:-$root/build32}")")
[ $# -gt 2 ] && for d in "${@:3}"; do dirs+=("$(realpath "$d")"); done
for d in "${dirs[@]}"; do
  [ -x "$d/zelkor" ] || { echo "no engine at $d/zelkor" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The standard mode's currmove lines come once a search has run a second:
# how many there are depends on the machine's speed, so they are left out.
mask() {
  sed -e 's/ nps -\{0,1\}[0-9][0-9]*/ nps N/' -e 's/ time [0-9][0-9]*/ time N/' -e '/^info depth [0-9]* currmove /d' "$1"
}

passed=0 failed=0
fail() {
  failed=$((failed + 1))
  echo "FAILED  $1"
}

# The bestmove lines written so far: none while the output file is not there
# yet (the engine's shell opens it after its input).
bestmoves() {
  local n
  n=$(grep -c '^bestmove ' "$1" 2>/dev/null)
  echo "${n:-0}"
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
      while [ "$(bestmoves "$out")" -lt $searches ] && kill -0 $pid 2>/dev/null && [ $waited -lt 30000 ]; do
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
    for i in "${!dirs[@]}"; do
      run_engine "${dirs[$i]}/zelkor" "$input" "$work/$name.$i" "${args[@]}" &
    done
    wait
    ms=$((($(date +%s%N) - start) / 1000000))
    problem="" differing=""
    for i in "${!dirs[@]}"; do
      out="$work/$name.$i"
      mask "$out" > "$out.masked"
      if [ "$i" != 0 ] && ! cmp -s "$work/$name.0.masked" "$out.masked"; then
        problem="outputs differ: $(cmp "$work/$name.0.masked" "$out.masked" 2>&1)" differing=$i
      elif [ "$(cat "$out.status")" != 0 ]; then
        problem="exit status $(cat "$out.status") from ${dirs[$i]}"
      elif grep -q -e '^ERROR' -e '^info string ERROR' -e 'white test_' "$out"; then
        problem="diagnostic lines: $(grep -h -e '^ERROR' -e '^info string ERROR' -e 'white test_' "$out" | head -1)"
      elif [ "$(grep -c '^bestmove ' "$out")" != "$(grep -c '^go ' "$input")" ]; then
        problem="not one bestmove per go from ${dirs[$i]}"
      fi
      [ -n "$problem" ] && break
    done
    if [ -n "$problem" ]; then
      fail "$name: $problem"
      [ -n "$differing" ] && diff "$work/$name.0.masked" "$work/$name.$differing.masked" | head -6 | cut -c1-160 | sed 's/^/        /'
    else
      passed=$((passed + 1))
      echo "ok      $name ($(last_search "$work/$name.0"), ${ms} ms)"
    fi
  done
done < "$here/positions.txt"

# Benchmarks: everything but the times must agree.
bench_figures() {
  "$1/zelkor" bench > "$2" || return 1
  # Columns 45 to 53 hold the time of a position.
  grep -v '^Total time\|^Total processor time\|^Nodes/second' "$2" | cut -c1-44,54-
}
for i in "${!dirs[@]}"; do
  d=${dirs[$i]}
  if ! bench_figures "$d" "$work/bench.$i" > "$work/bench.$i.figures"; then
    fail "bench: the benchmark of $d failed"
  elif [ "$i" != 0 ] && ! cmp -s "$work/bench.0.figures" "$work/bench.$i.figures"; then
    fail "bench: $d disagrees with ${dirs[0]}"
    diff "$work/bench.0.figures" "$work/bench.$i.figures" | head -10 | sed 's/^/        /'
  elif [ "$i" != 0 ]; then
    passed=$((passed + 1))
    echo "ok      bench of $(basename "$d"): $(grep '^Nodes searched' "$work/bench.$i")"
  fi
done

echo "cross-build comparison of ${dirs[*]}: $passed ok, $failed failing"
[ $failed -eq 0 ]
