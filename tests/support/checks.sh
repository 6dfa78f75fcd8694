# What the shell test suites share, sourced by them (bash):
#   engine_argument "$@"   the one argument ENGINE, absolute, in $engine;
#                          the usage and exit 2 otherwise
#   make_scratch           an empty directory in $work, removed at the end
#   check LABEL COMMAND... runs COMMAND: "ok      LABEL" or "FAILED  LABEL",
#                          counted in $passed and $failed
#   checks_summary TITLE   "TITLE: N ok, N failing", then fails when any did
# (tests/run_all.sh reads the summary line.)

engine_argument() {
  if [ $# -ne 1 ]; then
    echo "usage: $0 ENGINE" >&2
    exit 2
  fi
  engine=$(realpath "$1")
  [ -x "$engine" ] || { echo "no engine at $engine" >&2; exit 2; }
}

make_scratch() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
}

passed=0 failed=0
# (Its local name is one no caller's eval'd command reads: bash's locals
# are seen by the functions a function calls.)
check() {
  local check_label_=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
    echo "ok      $check_label_"
  else
    failed=$((failed + 1))
    echo "FAILED  $check_label_"
  fi
}

checks_summary() {
  echo "$1: $passed ok, $failed failing"
  [ "$failed" -eq 0 ]
}
