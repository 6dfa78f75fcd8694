#!/usr/bin/env bash
# The bench signature: the total node count of the fixed searches of
# `zelkor bench`, pinned in ./signature. Every build must reproduce it.
#
#   run.sh [--update] BUILD_DIR
#
# --update pins the signature BUILD_DIR's bench gives and shows the git diff
# of ./signature: a deliberate change of the search is one command and one
# reviewed diff (then check that the other build agrees).
set -u
update=0
if [ "${1:-}" = --update ]; then update=1; shift; fi
[ $# = 1 ] || { echo "usage: $0 [--update] BUILD_DIR" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
bench="$1/zelkor"
[ -x "$bench" ] || { echo "no bench program at $bench" >&2; exit 2; }
want=$(tr -d ' \n' < "$here/signature")
out=$("$bench" bench) ; status=$?
got=$(printf '%s\n' "$out" | sed -n 's/^Nodes searched: //p')
printf '%s\n' "$out" | tail -2
if [ $update = 1 ]; then
  if [ "$status" != 0 ] || [ -z "$got" ]; then
    echo "bench signature of $bench: no signature to pin (exit status $status)"
    exit 1
  fi
  echo "$got" > "$here/signature"
  git -C "$here" --no-pager diff -- signature
  echo "bench signature of $bench: $got pinned (was $want)"
elif [ "$status" = 0 ] && [ "$got" = "$want" ]; then
  echo "bench signature of $bench: 1 ok, 0 failing"
else
  echo "bench signature of $bench: $got (pinned $want), exit status $status"
  echo "bench signature of $bench: 0 ok, 1 failing"
  exit 1
fi
