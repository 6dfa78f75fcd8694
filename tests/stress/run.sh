#!/usr/bin/env bash
# Stress test of answer times (stress.mjs): random heavy, promotion-rich and
# sparse positions searched under short move times, small clocks and
# "go infinite" ended by "stop" or "quit" at random moments, in one engine
# process. Fails on a late "stop" or "quit" (1.26 s; 260 ms with
# --standard-uci), a timed search 250 ms past its deadline (as the build's
# zelkor-go-limits gives it), an illegal bestmove, a search with no bestmove
# or two; stress.mjs states the scheduling tolerance in those figures.
#
#   run.sh [--full] ENGINE [--seconds N] [--standard-uci] [stress.mjs options]
#
# Default (make test): 20 s; --full: 600 s with a seed from the clock.
# STRESS_SECONDS and SEED override them.
set -u
cd "$(dirname "$0")/../.."
export LC_ALL=C

seconds=20 seed=20240601
if [ "${1:-}" = "--full" ]; then seconds=600 seed=$(( $(date +%s) % 1000000 )); shift; fi
seconds=${STRESS_SECONDS:-$seconds} seed=${SEED:-$seed}
[ $# -ge 1 ] || { echo "usage: $0 [--full] ENGINE [--seconds N] [--standard-uci]" >&2; exit 2; }
engine=$1
shift
[ -x "$engine" ] || { echo "no engine at $engine" >&2; exit 2; }

# chess.js referees the moves: the games harness's copy, installed as make games does.
if ! command -v node >/dev/null 2>&1; then
  echo "stress: 0 ok, 1 failing (node is missing: tools/games/setup.sh installs it)"
  exit 1
fi
if [ ! -d tools/games/node_modules/chess.js ]; then
  (cd tools/games && npm ci --silent) || {
    echo "stress: 0 ok, 1 failing (npm ci in tools/games failed)"
    exit 1
  }
fi

# Options given later win: --seconds on the command line beats the default.
exec node tests/stress/stress.mjs "$engine" --seconds "$seconds" --seed "$seed" "$@"
