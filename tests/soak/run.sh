#!/usr/bin/env bash
# Soak test of one engine program: many position + "go depth 4" pairs and a
# stopped "go infinite" in one process (soak.mjs), then the largest Hash
# option in a second process.
#
#   run.sh [--full] ENGINE
#
# Default (make test): 200 pairs and a 5 s "go infinite"; --full (make soak):
# 2000 pairs and 60 s. PAIRS, INFINITE and SEED override the figures.
set -u
cd "$(dirname "$0")/../.."
export LC_ALL=C

pairs=200 infinite=5
if [ "${1:-}" = "--full" ]; then pairs=2000 infinite=60; shift; fi
pairs=${PAIRS:-$pairs} infinite=${INFINITE:-$infinite} seed=${SEED:-20240601}
[ $# = 1 ] || { echo "usage: $0 [--full] ENGINE" >&2; exit 2; }
engine=$1
[ -x "$engine" ] || { echo "no engine at $engine" >&2; exit 2; }

# chess.js referees the moves: the games harness's copy, installed as make games does.
if ! command -v node >/dev/null 2>&1; then
  echo "soak tests of $engine: 0 ok, 1 failing (node is missing: tools/games/setup.sh installs it)"
  exit 1
fi
if [ ! -d tools/games/node_modules/chess.js ]; then
  (cd tools/games && npm ci --silent) || {
    echo "soak tests of $engine: 0 ok, 1 failing (npm ci in tools/games failed)"
    exit 1
  }
fi

ok=0 failing=0
check() {  # label, command...
  local label=$1
  shift
  if "$@"; then
    echo "ok      soak: $label"
    ok=$((ok + 1))
  else
    echo "FAILED  soak: $label"
    failing=$((failing + 1))
  fi
}

check "$pairs pairs and go infinite for $infinite s" \
  node tests/soak/soak.mjs "$engine" --pairs "$pairs" --depth 4 --infinite "$infinite" --seed "$seed"
check "setoption name Hash value 1024" node tests/soak/soak.mjs "$engine" --hash 1024

echo "soak tests of $engine: $ok ok, $failing failing"
[ $failing = 0 ]
