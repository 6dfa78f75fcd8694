#!/usr/bin/env bash
# Latency benchmark: how long "stop" takes to answer and how far timed
# searches run past their deadlines, for each engine and mode given
# (tools/latency/bench.py does the work; --help lists its options).
#
#   tools/latency-bench.sh [--modes default,standard] [--repeat N] [--detail] [--by-position] [ENGINE...]
#
# ENGINE is a program or LABEL=program (the label names its rows; by default
# the ELF class, x86-64 or i386).
#
# Without an engine it measures build/zelkor and build32/zelkor. It prints
# figures only and always exits 0 once it has run; tests/stress judges them.
set -u
cd "$(dirname "$0")/.."
export LC_ALL=C

command -v python3 >/dev/null 2>&1 || { echo "python3 is missing" >&2; exit 2; }
have_engine=0
for a in "$@"; do
  case $a in -*) ;; *=*) have_engine=1 ;; *) [ -f "$a" ] && [ -x "$a" ] && have_engine=1 ;; esac
done
if [ $have_engine = 0 ] && [ "${1:-}" != --help ] && [ "${1:-}" != -h ]; then
  set -- "$@" x86-64=build/zelkor i386=build32/zelkor
fi
exec python3 tools/latency/bench.py "$@"
