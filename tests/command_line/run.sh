#!/usr/bin/env bash
# The command line of the real program: each case runs ENGINE (or the
# zelkor-uci beside it) with its arguments and a scripted standard input in
# an empty directory, and checks the exit status, the first line of standard
# output and of standard error, and that nothing is left in the directory.
#
#   run.sh ENGINE
set -u
export LC_ALL=C

. "$(dirname "$0")/../support/checks.sh"
engine_argument "$@"
launcher=$(dirname "$engine")/zelkor-uci
root=$(cd "$(dirname "$0")/../.." && pwd)
# The version as the build sets it, read from CMakeLists.txt.
version=$(sed -n 's/^project(zelkor VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
make_scratch

name_line="Zelkor_j4_2_Beta_16_1_2011_JA by Pelloran Tamisk"
usage="Usage: $(basename "$engine") [--standard-uci]"
passed=0 failed=0

# case LABEL PROGRAM INPUT STATUS STDOUT_LINE1 STDERR_LINE1 [ARG...]
# (an empty expected line means the stream must be empty)
case_() {
  local label=$1 program=$2 input=$3 want_status=$4 want_out=$5 want_err=$6 status out err
  shift 6
  mkdir "$work/cwd"
  (cd "$work/cwd" && printf "$input" | exec timeout 60 "$program" "$@" > "$work/out" 2> "$work/err")
  status=$?
  out=$(head -1 "$work/out") err=$(head -1 "$work/err")
  if [ "$status" = "$want_status" ] && [ "$out" = "$want_out" ] && [ "$err" = "$want_err" ] &&
    [ -z "$(ls -A "$work/cwd")" ]; then
    passed=$((passed + 1))
    echo "ok      $label"
  else
    failed=$((failed + 1))
    echo "FAILED  $label: status $status (expected $want_status)"
    echo "        stdout: $out (expected: $want_out)"
    echo "        stderr: $err (expected: $want_err)"
    echo "        left in the directory: $(ls -A "$work/cwd" | tr '\n' ' ')"
  fi
  rm -rf "$work/cwd"
}

case_ "--help: the usage, status 0" "$engine" '' 0 "$usage" "" --help
grep -q -- '--standard-uci' "$work/out" && grep -q 'bench' "$work/out" && grep -q 'zelkor(6)' "$work/out" &&
  grep -q 'share/doc/zelkor' "$work/out" || { failed=$((failed + 1)); echo "FAILED  --help: a mode, the bench or the documentation is missing"; }
case_ "--version: the build's version, status 0" "$engine" '' 0 "zelkor $version" "" --version
case_ "an unknown argument: the usage on stderr, status 2" "$engine" 'uci\n' 2 "" "zelkor: unknown argument '--hlep'" --hlep
grep -qxF "$usage" "$work/err" || { failed=$((failed + 1)); echo "FAILED  unknown argument: no usage on stderr"; }
case_ "an empty argument: status 2" "$engine" 'uci\n' 2 "" "zelkor: unknown argument ''" ""
case_ "the old ignored argument is refused" "$engine" 'uci\n' 2 "" "zelkor: unknown argument 'xboard'" xboard
case_ "two arguments: status 2" "$engine" 'uci\n' 2 "" "zelkor: one argument at most, not 2" --standard-uci --help
case_ "bench takes no mode: status 2" "$engine" '' 2 "" "zelkor: one argument at most, not 2" bench --standard-uci
case_ "no argument: the default mode" "$engine" 'uci\n' 0 "id name Zelkor_j4_2_Beta_16_1_2011_JA" ""
case_ "--standard-uci: the name line first, no file written" "$engine" 'position startpos\ngo depth 2\n' 0 \
  "$name_line" "" --standard-uci
if [ -x "$launcher" ]; then
  case_ "zelkor-uci: the standard mode, no file written" "$launcher" 'position startpos\ngo depth 2\n' 0 "$name_line" ""
  case_ "zelkor-uci --standard-uci: the same" "$launcher" 'quit\n' 0 "$name_line" "" --standard-uci
  case_ "zelkor-uci --version" "$launcher" '' 0 "zelkor $version" "" --version
  case_ "zelkor-uci --help names itself" "$launcher" '' 0 "Usage: zelkor-uci [--standard-uci]" "" --help
else
  failed=$((failed + 1))
  echo "FAILED  no zelkor-uci beside $engine"
fi

echo "command line tests of $engine: $passed ok, $failed failing"
[ $failed -eq 0 ]
