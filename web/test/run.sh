#!/usr/bin/env bash
# The page's tests: its modules under node's test runner, then the built page
# (build-web/site, `make web-site`) in headless chromium. Closes with
# "web page tests: N ok, N failing", and ", 1 skipped" when no browser is to
# be had (the browser tests then say why).
set -u
cd "$(dirname "$0")/.."
[ -d node_modules ] || npm ci --silent --no-audit --no-fund
log=$(mktemp)
trap 'rm -f "$log"' EXIT
ok=0 failing=0 skipped=0

node --test test/unit/ > "$log" 2>&1
rc=$?
grep -E '^(not ok|# (pass|fail))' "$log"
[ $rc != 0 ] && grep -A12 '^not ok' "$log" | head -60
ok=$((ok + $(sed -n 's/^# pass \([0-9]*\)$/\1/p' "$log")))
failing=$((failing + $(sed -n 's/^# fail \([0-9]*\)$/\1/p' "$log")))
[ $rc != 0 ] && [ "$failing" = 0 ] && failing=1

node test/browser.mjs "$@" 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
if grep -q '^browser tests of the page: skipped' "$log"; then
  skipped=1
else
  p=$(sed -n 's/^browser tests of the page: \([0-9]*\) ok, [0-9]* failing$/\1/p' "$log")
  f=$(sed -n 's/^browser tests of the page: [0-9]* ok, \([0-9]*\) failing$/\1/p' "$log")
  ok=$((ok + ${p:-0}))
  failing=$((failing + ${f:-0}))
  [ $rc != 0 ] && [ "${f:-0}" = 0 ] && failing=$((failing + 1))
fi

if [ $skipped -gt 0 ]; then
  echo "web page tests: $ok ok, $failing failing, $skipped skipped"
else
  echo "web page tests: $ok ok, $failing failing"
fi
[ $failing = 0 ]
