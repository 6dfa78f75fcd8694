#!/usr/bin/env bash
# The bench signature: the total node count of the fixed searches of
# `zelkor bench`, pinned in ./signature. Every build must reproduce it.
#
#   run.sh BUILD_DIR
set -u
here=$(cd "$(dirname "$0")" && pwd)
bench="$1/zelkor"
[ -x "$bench" ] || { echo "no bench program at $bench" >&2; exit 2; }
want=$(tr -d ' \n' < "$here/signature")
out=$("$bench" bench) ; status=$?
got=$(printf '%s\n' "$out" | sed -n 's/^Nodes searched: //p')
printf '%s\n' "$out" | tail -2
if [ "$status" = 0 ] && [ "$got" = "$want" ]; then
  echo "bench signature of $bench: 1 ok, 0 failing"
else
  echo "bench signature of $bench: $got (pinned $want), exit status $status"
  echo "bench signature of $bench: 0 ok, 1 failing"
  exit 1
fi
