#!/usr/bin/env bash
# zelkor in scid's analysis window on a virtual X display: registers the
# engine in a scid of its own (a fresh HOME), starts the analysis, takes a
# screenshot, and checks that scid shows analysis lines.
#
#   tools/gui/scid_analysis.sh [ENGINE]       (default: build/zelkor)
#
# The engine runs as `ENGINE --standard-uci` in its own writable directory,
# through tools/gui/uci-log-wrapper.sh, which logs the traffic. EMULATE=1
# has the wrapper rewrite the engine's output into strict UCI, for a build
# without --standard-uci; EMULATE=0 never does; unset, it does only when
# the engine prints no first line at start (the sign of such a build).
# SECONDS_ANALYSIS (10) is how long the analysis runs; LINES (1) is the
# window's number of lines (its Lines box, sent as MultiPV; more than one
# needs the engine's MultiPV option); OUT (tools/gui/results/scid-<time>)
# is where logs and screenshots go.
# Installs scid, xvfb and imagemagick with apt-get when they are missing and
# it runs as root.
set -u
cd "$(dirname "$0")/../.."
export LC_ALL=C
root=$PWD
engine=$(realpath "${1:-build/zelkor}")
analysis_time=${SECONDS_ANALYSIS:-10}
pv_lines=${LINES:-1}
out=${OUT:-$root/tools/gui/results/scid-$(date +%Y%m%d-%H%M%S)}
[ -x "$engine" ] || { echo "no engine at $engine (make builds it)" >&2; exit 2; }

. "$(dirname "$0")/lib.sh"
require_tools /usr/games/scid:scid /usr/bin/wish:tk /usr/bin/Xvfb:xvfb /usr/bin/xwd:x11-apps \
            /usr/bin/convert:imagemagick /usr/bin/python3:python3

mkdir -p "$out/engine" "$out/home"
out=$(realpath "$out")
wrapper=$root/tools/gui/uci-log-wrapper.sh

# A build with --standard-uci names itself before it reads anything.
emulate=${EMULATE:-}
if [ -z "$emulate" ]; then
  first=$( (cd "$out/engine" && { sleep 1; echo quit; } | timeout 5 "$engine" --standard-uci | head -1) )
  if [ -n "$first" ]; then emulate=0; else
    emulate=1
    echo "note: $engine prints no first line with --standard-uci; the wrapper emulates strict UCI"
  fi
fi

scid_setup "$out" "$wrapper" "$engine"

start_display "$out/xvfb.log" 1280x1024x24
gui=""
trap '[ -n "$gui" ] && kill "$gui" 2>/dev/null; kill "$xvfb" 2>/dev/null' EXIT


echo "scid with zelkor ($engine --standard-uci, emulation $emulate); results in $out"
scid_start UCI_LOG_EMULATE="$emulate"

# F2 opens the analysis window with the first engine of the list. It starts
# the analysis by itself only once it has read "uciok" (its check is an
# exact string compare), so a handshake it does not accept shows up here as
# an empty pane.
scid_do '::makeAnalysisWin 1 0' >/dev/null
if [ "$pv_lines" != 1 ]; then
  # The Lines box is enabled once the engine has offered MultiPV; setting it
  # is what its arrows do.
  sleep 2
  scid_do "set ::analysis(multiPVCount1) $pv_lines; changePVSize 1" >/dev/null
fi
sleep "$analysis_time"
xwd -root -silent | convert xwd:- "$out/analysis.png" 2>/dev/null
scid_do '.analysisWin1.hist.text get 1.0 end' >"$out/analysis-pane.txt"
scid_do '.analysisWin1.text get 1.0 end' >>"$out/analysis-pane.txt"
# Stop (the start/stop button, F4), close the window (scid then sends stop
# and quit), leave scid.
[ "$(scid_do 'set ::analysis(analyzeMode1)')" = 1 ] && scid_do '.analysisWin1.b1.bStartStop invoke' >/dev/null
sleep 1
scid_do 'destroy .analysisWin1' >/dev/null
sleep 1
# Message boxes (an engine that died, "Not an UCI engine") are toplevels
# named "Scid" or "Scid: error ...".
dialogs=$(xwininfo -root -tree 2>/dev/null | sed -n 's/^ *0x[0-9a-f]* "\(Scid[^"]*\)".*/\1/p' \
          | grep -v '^Scid - \|^Scid: Analysis' | sort -u)
scid_do 'exit' >/dev/null
for _ in $(seq 20); do kill -0 "$gui" 2>/dev/null || break; sleep 0.5; done
kill "$gui" 2>/dev/null
wait "$gui" 2>/dev/null
gui=""
cp "$out/home/.scid4.7/log/engine1.log" "$out/scid-engine1.log" 2>/dev/null

fail=0
sent=$(sed -n 's/^[^ ]* \[[0-9]*\] gui> //p' "$out/uci.log")
echo "scid sent:" $(echo "$sent" | sort | uniq -c | awk '{printf "%s x%s;", substr($0, index($0,$2)), $1}')
# scid's own log of what it read: info lines with a score and a pv are the
# ones it turns into analysis lines.
lines=$(grep -c '^Engine: info .*score .* pv ' "$out/scid-engine1.log" 2>/dev/null)
# A line starts with its depth and score; with several lines, with its rank first.
shown=$(grep -c '^ *[0-9][0-9]* *\([0-9][0-9]* *\)\?[-+][0-9]' "$out/analysis-pane.txt")
echo "scid read ${lines:-0} info lines with a score and pv; its analysis pane shows $shown lines"
echo "$sent" | grep -qx 'go infinite' || { echo "FAILED  scid never sent go infinite (handshake stalled?)"; fail=1; }
[ "$shown" -gt 0 ] || { echo "FAILED  no analysis line in scid's analysis pane"; fail=1; }
# scid spells the option "MultiPv".
[ "$pv_lines" != 1 ] && check_ranked_lines scid "$pv_lines" "$sent" "$out/uci.log"
grep -q 'note engine exited' "$out/uci.log" && \
  ! echo "$sent" | grep -qx quit && { echo "FAILED  zelkor exited before scid sent quit"; fail=1; }
if [ -n "$dialogs" ]; then
  echo "FAILED  scid opened dialogs: $dialogs"
  fail=1
fi
echo "screenshot: $out/analysis.png; pane text: $out/analysis-pane.txt; traffic: $out/uci.log"
[ $fail = 0 ] && echo "ok      scid analysis: $shown lines shown"
exit $fail
