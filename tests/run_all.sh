#!/usr/bin/env bash
# Runs every test suite against both builds (the layer and format checks, unit
# tests of build/, build32/, the two sanitizer builds and the checked build,
# the bench signature, perft, protocol, modes, command-line and memory tests of both
# programs, make install with the manual page, the Debian packages with
# lintian, the games harness's own tests, a short fuzzing run), the
# WebAssembly build's bench signature, perft, protocol, command-line, timed and
# GUI sessions under node, the cross-build comparison of all three, the
# engine's Web Worker module and the web page in headless chromium, and closes
# with one line:
# "N passed, N failed".
set -u
cd "$(dirname "$0")/.."
export LC_ALL=C

passed=0 failed=0 skipped=0
fuzz_seconds=${FUZZ_SECONDS:-20}
stress_seconds=${STRESS_SECONDS:-15}
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# Adds a suite's counts; a suite that exits non-zero counts one failure at least.
tally() {  # rc passed failed [skipped]
  local rc=$1 p=${2:-0} f=${3:-0} s=${4:-0}
  [ "$rc" != 0 ] && [ "$f" = 0 ] && f=1
  passed=$((passed + p)) failed=$((failed + f)) skipped=$((skipped + s))
}

unit_tests() {  # binary
  echo "== unit tests: $1"
  "$1" --gtest_brief=1 --gtest_color=no 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  tally "$rc" \
    "$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\..*/\1/p' "$log")" \
    "$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\{0,1\}[.,].*/\1/p' "$log")" \
    "$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\{0,1\}[.,].*/\1/p' "$log")"
}

engine_tests() {  # script engine label [arguments after the engine]
  local script=$1 engine=$2 label=$3
  shift 3
  echo "== $label tests: $engine $*"
  "$script" "$engine" "$@" 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  tally "$rc" \
    "$(sed -n 's/.*: \([0-9]*\) ok, [0-9]* failing.*/\1/p' "$log")" \
    "$(sed -n 's/.*: [0-9]* ok, \([0-9]*\) failing.*/\1/p' "$log")"
}

fuzz_lines() {
  local fuzzer=build-fuzz/zelkor-fuzz-line
  echo "== fuzzing the line handling in both modes for ${fuzz_seconds}s: $fuzzer"
  mkdir -p build-fuzz/corpus-line
  "$fuzzer" -max_total_time="$fuzz_seconds" -max_len=70000 -dict=fuzz/command_stream.dict \
    -artifact_prefix=build-fuzz/ build-fuzz/corpus-line fuzz/corpus/lines > "$log" 2>&1
  local rc=$?
  if [ $rc = 0 ]; then
    grep '^Done ' "$log"
    tally 0 1 0
  else
    tail -40 "$log"
    echo "fuzzer failed (exit status $rc); the crashing input is in build-fuzz/"
    tally $rc 0 1
  fi
}

# The whole command stream through both modes, run in a scratch directory
# (every default-mode search opens _TEST_DEEPENING.txt in the working directory).
fuzz_commands() {
  local root=$PWD fuzzer=$PWD/build-fuzz/zelkor-fuzz-command_stream scratch
  echo "== fuzzing the command stream in both modes for ${fuzz_seconds}s: $fuzzer"
  mkdir -p build-fuzz/corpus-commands
  scratch=$(mktemp -d)
  (cd "$scratch" && "$fuzzer" -max_total_time="$fuzz_seconds" -max_len=4096 -timeout=60 \
    -dict="$root/fuzz/command_stream.dict" -artifact_prefix="$root/build-fuzz/" \
    "$root/build-fuzz/corpus-commands" "$root/fuzz/corpus/commands") > "$log" 2>&1
  local rc=$?
  rm -rf "$scratch"
  if [ $rc = 0 ]; then
    grep '^Done ' "$log"
    tally 0 1 0
  else
    grep -A3 'command stream fuzzer:\|ERROR:\|runtime error' "$log" | head -40
    echo "fuzzer failed (exit status $rc); the crashing input is in build-fuzz/"
    tally $rc 0 1
  fi
}

# A check script's verdict: one pass or one failure.
check() {  # label command...
  local label=$1
  shift
  echo "== $label"
  "$@" 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  if [ "$rc" = 0 ]; then tally 0 1 0; else tally "$rc" 0 1; fi
}

engine_tests tests/layers/run.sh "" layer
check "format (clang-format)" make --no-print-directory format-check
for unit in build/zelkor-tests build32/zelkor-tests build-asan/zelkor-tests build-ubsan32/zelkor-tests \
  build-checked/zelkor-tests; do
  unit_tests "$unit"
done
for build in build build32; do
  engine_tests tests/bench/run.sh "$build" "bench signature"
done
check "games harness self-test" sh -c 'cd tools/games && npm ci --silent && npm test'

perft_suite() {  # build_dir
  tests/perft/run.sh "$1" 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  tally "$rc" \
    "$(sed -n 's/^\([0-9]*\) passed, [0-9]* failed$/\1/p' "$log")" \
    "$(sed -n 's/^[0-9]* passed, \([0-9]*\) failed$/\1/p' "$log")"
}

for build in build build32; do
  perft_suite "$build"
done
for engine in build/zelkor build32/zelkor; do
  engine_tests tests/protocol/run.sh "$engine" protocol
  engine_tests tests/protocol/modes.sh "$engine" modes
  engine_tests tests/command_line/run.sh "$engine" "command line"
  engine_tests tests/protocol/gui_sessions.sh "$engine" "GUI sessions"
  engine_tests tests/protocol/memory.sh "$engine" memory
  engine_tests tests/protocol/timed.sh "$engine" timed
  engine_tests tests/protocol/deepening_log.sh "$engine" "deepening log"
  engine_tests tests/soak/run.sh "$engine" soak
  engine_tests tests/stress/run.sh "$engine" stress --seconds "$stress_seconds"
  engine_tests tests/stress/run.sh "$engine" "stress (standard UCI)" --seconds "$stress_seconds" --standard-uci
done
# The WebAssembly build: build-wasm/zelkor runs the module under node.
engine_tests tests/bench/run.sh build-wasm "bench signature"
perft_suite build-wasm
engine_tests tests/protocol/run.sh build-wasm/zelkor "WebAssembly protocol"
engine_tests tests/protocol/modes.sh build-wasm/zelkor "WebAssembly modes"
engine_tests tests/protocol/gui_sessions.sh build-wasm/zelkor "WebAssembly GUI sessions"
engine_tests tests/protocol/timed.sh build-wasm/zelkor "WebAssembly timed"
engine_tests tests/protocol/deepening_log.sh build-wasm/zelkor "WebAssembly deepening log"
engine_tests tests/command_line/run.sh build-wasm/zelkor "WebAssembly command-line"
engine_tests tests/cross_build/run.sh build cross-build build32 build-wasm
browser_module() {
  echo "== the engine's Web Worker module in headless chromium"
  (cd web/engine/test && npm ci --silent && node run.mjs) 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  tally "$rc" \
    "$(sed -n 's/.*: \([0-9]*\) ok, [0-9]* failing.*/\1/p' "$log")" \
    "$(sed -n 's/.*: [0-9]* ok, \([0-9]*\) failing.*/\1/p' "$log")" \
    "$(grep -c '^SKIPPED' "$log")"
}
browser_module
engine_tests tests/install/run.sh "" "make install"
engine_tests tests/packaging/run.sh "" "Debian package"

# The page (web/): its modules, then the page in headless chromium (a game
# against the WebAssembly engine, analysis, offline use, accessibility).
web_page() {
  echo "== web page tests"
  web/test/run.sh 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  tally "$rc" \
    "$(sed -n 's/^web page tests: \([0-9]*\) ok, .*/\1/p' "$log")" \
    "$(sed -n 's/^web page tests: [0-9]* ok, \([0-9]*\) failing.*/\1/p' "$log")" \
    "$(sed -n 's/^web page tests: .*, \([0-9]*\) skipped$/\1/p' "$log")"
}
web_page
fuzz_lines
fuzz_commands

echo
if [ "$skipped" -gt 0 ]; then
  echo "$passed passed, $failed failed, $skipped skipped"
else
  echo "$passed passed, $failed failed"
fi
[ "$failed" = 0 ]
