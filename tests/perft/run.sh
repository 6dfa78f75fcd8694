#!/bin/sh
# Perft suite: every position of public.epd (counts from an independent
# program) at every depth whose count fits the node budget; prints the
# failures and the totals, exits non-zero on any failure.
#
#   run.sh BUILD_DIR [MAX_NODES]
#
# The default budget covers every depth in the file: a few seconds per build.
set -u
if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR [MAX_NODES]" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
perft="$1/zelkor-perft"
[ -x "$perft" ] || { echo "no perft program at $perft" >&2; exit 2; }
echo "== perft suite: $perft"
status=0
out=$("$perft" --suite "$here/public.epd" --max-nodes "${2:-5000000}") || status=$?
printf '%s\n' "$out" | grep -v '^pass '
exit "$status"
