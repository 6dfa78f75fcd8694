#!/usr/bin/env bash
# Protocol tests: feeds each case's scripted standard input to the real
# engine in a fresh empty working directory and compares the bytes it writes
# (nps figures masked) and its exit status with the recorded ones.
#
#   run.sh [--all] ENGINE [NAME...]
#
# Cases are cases/NAME.{in,out,status} and reference/NAME.{in,out} (status
# 0); standard/NAME.{in,out,status} run with --standard-uci, their `time`
# figures masked as well. Cases listed in ./pending are skipped unless --all is given. NAMEs,
# such as cases/quit or reference/startpos-depth7, restrict the run.
set -u
export LC_ALL=C

run_pending=0
if [ "${1:-}" = "--all" ]; then run_pending=1; shift; fi
if [ $# -lt 1 ]; then
  echo "usage: $0 [--all] ENGINE [NAME...]" >&2
  exit 2
fi
engine=$(realpath "$1")
shift
here=$(cd "$(dirname "$0")" && pwd)
[ -x "$engine" ] || { echo "no engine at $engine" >&2; exit 2; }

case_timeout=${PROTOCOL_TIMEOUT:-300}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

is_pending() {
  grep -v '^#' "$here/pending" 2>/dev/null | grep -qxF "$1"
}

wanted() {
  [ ${#selected[@]} -eq 0 ] && return 0
  local s
  for s in "${selected[@]}"; do [ "$s" = "$1" ] && return 0; done
  return 1
}

selected=("$@")
passed=0 failed=0 pending=0
for input in "$here"/cases/*.in "$here"/reference/*.in "$here"/standard/*.in; do
  [ -e "$input" ] || continue
  base=${input%.in}
  name="$(basename "$(dirname "$input")")/$(basename "$base")"
  wanted "$name" || continue
  if [ $run_pending -eq 0 ] && is_pending "$name"; then
    echo "PENDING $name"
    pending=$((pending + 1))
    continue
  fi
  expected_status=0
  [ -f "$base.status" ] && expected_status=$(tr -d ' \n' < "$base.status")

  dir="$work/$(basename "$base").cwd"
  mkdir "$dir"
  args=()
  case $name in standard/*) args=(--standard-uci) ;; esac
  (cd "$dir" && exec timeout "$case_timeout" "$engine" "${args[@]}" < "$input" > "$work/raw" 2>/dev/null)
  status=$?
  sed 's/ nps -\{0,1\}[0-9][0-9]*/ nps N/; s/ time [0-9][0-9]* / time N /' "$work/raw" > "$work/actual"
  rm -rf "$dir"

  if cmp -s "$work/actual" "$base.out" && [ "$status" = "$expected_status" ]; then
    passed=$((passed + 1))
    echo "ok      $name"
  else
    failed=$((failed + 1))
    echo "FAILED  $name: exit status $status (expected $expected_status)"
    if ! cmp -s "$work/actual" "$base.out"; then
      cmp "$work/actual" "$base.out" 2>&1 | sed 's/^/        /'
      diff --label expected --label actual <(cat -v "$base.out") <(cat -v "$work/actual") | head -20 | cut -c1-200 | sed 's/^/        /'
    fi
  fi
done

echo "protocol tests of $engine: $passed ok, $failed failing, $pending pending"
[ $failed -eq 0 ]
