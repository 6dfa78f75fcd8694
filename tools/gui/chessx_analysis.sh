#!/usr/bin/env bash
# zelkor in chessx's analysis pane on a virtual X display with a window
# manager (openbox: without one chessx takes no keyboard or mouse input):
# registers the engine in a chessx of its own (a fresh HOME), opens the
# pane (View > Analysis 1, Ctrl+F2), floats it beside the board, presses
# Analyze, plays 1.e4 on the board, presses Stop, and takes screenshots.
#
#   tools/gui/chessx_analysis.sh [ENGINE]       (default: build/zelkor)
#
# The engine runs as `ENGINE --standard-uci` in its own writable directory,
# through tools/gui/uci-log-wrapper.sh, which logs the traffic (uci.log).
# SECONDS_ANALYSIS (4) is how long each position is analysed; LINES (1) is
# the pane's number of lines (chessx sends it as MultiPV; more than one
# needs the engine's MultiPV option); OUT (tools/gui/results/chessx-<time>)
# is where logs and screenshots go.
# Screenshots are put together from each window's own picture (xwd -id):
# chessx's floating pane and menus show black in a picture of the root.
# Fails when chessx sends no "go" or zelkor sends no info line chessx can
# show (score, time, nodes and pv). Installs chessx, xvfb, openbox,
# xdotool and imagemagick with apt-get when they are missing and it runs
# as root.
set -u
cd "$(dirname "$0")/../.."
export LC_ALL=C
root=$PWD
engine=$(realpath "${1:-build/zelkor}")
analysis_time=${SECONDS_ANALYSIS:-4}
lines=${LINES:-1}
out=${OUT:-$root/tools/gui/results/chessx-$(date +%Y%m%d-%H%M%S)}
[ -x "$engine" ] || { echo "no engine at $engine (make builds it)" >&2; exit 2; }

. "$(dirname "$0")/lib.sh"
require_tools /usr/games/chessx:chessx /usr/bin/Xvfb:xvfb /usr/bin/openbox:openbox /usr/bin/xdotool:xdotool \
            /usr/bin/xwd:x11-apps /usr/bin/convert:imagemagick

mkdir -p "$out/engine" "$out/home/.config/chessx"
out=$(realpath "$out")
# The engine's command is the entry's Command, a blank and its Options.
cat >"$out/home/.config/chessx/chessx.ini" <<EOF
[Engines]
0\\Name=Zelkor
0\\Command=$root/tools/gui/uci-log-wrapper.sh
0\\Options=$engine --standard-uci
0\\Directory=$out/engine
0\\Protocol=UCI
0\\Logging=false
EOF

start_display "$out/xvfb.log" 1280x1024x24
wm="" gui=""
trap '[ -n "$gui" ] && kill "$gui" 2>/dev/null; [ -n "$wm" ] && kill "$wm" 2>/dev/null; kill "$xvfb" 2>/dev/null' EXIT
HOME=$out/home openbox >"$out/openbox.log" 2>&1 &
wm=$!
sleep 1

echo "chessx with zelkor ($engine --standard-uci); results in $out"
(cd "$out" && HOME=$out/home UCI_LOG=$out/uci.log exec /usr/games/chessx) >"$out/chessx.out" 2>&1 &
gui=$!
main=""
for _ in $(seq 60); do
  main=$(xdotool search --onlyvisible --name ' - ChessX$' 2>/dev/null | head -1)
  [ -n "$main" ] && break
  sleep 0.5
done
[ -n "$main" ] || { echo "FAILED  chessx shows no main window"; exit 1; }
sleep 3
# A first start opens its FICS database with a progress box.
for box in $(xdotool search --onlyvisible --name '^Load Database$' 2>/dev/null); do
  xdotool windowactivate --sync "$box" key --window "$box" Escape
done
xdotool windowsize "$main" 1270 990 windowmove "$main" 0 0
sleep 1
xdotool windowactivate --sync "$main" key --window "$main" ctrl+F2
sleep 1.5
# The pane comes up docked nowhere, a small box in the top left corner;
# a double click on its title floats it, then it gets a place and a size.
xdotool mousemove 60 10 click --repeat 2 --delay 80 1
sleep 1.5
pane=$(xdotool search --name '^Analysis 1$' 2>/dev/null | head -1)
[ -n "$pane" ] || { echo "FAILED  no analysis pane"; exit 1; }
px=710 py=560 pw=560 ph=420
xdotool windowsize "$pane" $pw $ph windowmove "$pane" $px $py
sleep 1
shot() {
  xwd -id "$main" -silent | convert xwd:- "$out/main.png"
  xwd -id "$pane" -silent | convert xwd:- "$out/pane.png"
  convert "$out/main.png" "$out/pane.png" -geometry +$px+$py -composite "$out/$1"
  rm -f "$out/main.png" "$out/pane.png"
}
# Analyze and Stop are one button at the pane's right end; the Lines box is
# at its left end.
button() { xdotool mousemove $((px + pw - 45)) $((py + 35)) click 1; }
if [ "$lines" != 1 ]; then
  xdotool mousemove $((px + 55)) $((py + 35)) click --repeat 3 --delay 60 1
  xdotool key ctrl+a type "$lines"
  xdotool key Tab
  sleep 0.5
fi
button
sleep "$analysis_time"
shot analysis-start.png
# 1.e4: a drag from e2 to e4 on the board of this layout.
xdotool mousemove 549 625 mousedown 1 sleep 0.3 mousemove 549 580 sleep 0.2 mousemove 549 540 sleep 0.3 mouseup 1
sleep "$analysis_time"
shot analysis-e4.png
button
sleep 1
xdotool key --window "$main" ctrl+q
for _ in $(seq 20); do kill -0 "$gui" 2>/dev/null || break; sleep 0.5; done
kill "$gui" 2>/dev/null
wait "$gui" 2>/dev/null
gui=""

fail=0
sent=$(sed -n 's/^[^ ]* \[[0-9]*\] gui> //p' "$out/uci.log")
echo "chessx sent:" $(echo "$sent" | sort | uniq -c | awk '{printf "%s x%s;", substr($0, index($0,$2)), $1}')
shown=$(grep -c ' eng< info .* score .* time .* pv ' "$out/uci.log")
echo "zelkor sent $shown info lines with score, time and pv"
echo "$sent" | grep -q '^go ' || { echo "FAILED  chessx never sent go"; fail=1; }
[ "$shown" -gt 0 ] || { echo "FAILED  no info line chessx could show"; fail=1; }
[ "$lines" != 1 ] && check_ranked_lines chessx "$lines" "$sent" "$out/uci.log"
echo "screenshots: $out/analysis-start.png $out/analysis-e4.png; traffic: $out/uci.log"
[ $fail = 0 ] && echo "ok      chessx analysis: $shown lines sent"
exit $fail
