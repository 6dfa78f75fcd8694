#!/usr/bin/env bash
# zelkor playing a serious game in scid (Play > Serious game) on a virtual X
# display: registers the engine in a scid of its own (a fresh HOME), flips
# the board so that zelkor has White, starts the game with a short clock,
# answers each of zelkor's moves with a move of its own, takes screenshots,
# aborts the game and checks that zelkor played every move scid asked for.
#
#   tools/gui/scid_game.sh [ENGINE]       (default: build/zelkor)
#
# The engine runs as `ENGINE --standard-uci` in its own writable directory,
# through tools/gui/uci-log-wrapper.sh, which logs the traffic. MOVES (4)
# is how many moves of zelkor to wait for; MINUTES (1) and BONUS (0,
# seconds) are each side's clock; OUT (tools/gui/results/scid-game-<time>)
# is where logs and screenshots go. Installs scid, xvfb and imagemagick with
# apt-get when they are missing and it runs as root.
set -u
cd "$(dirname "$0")/../.."
export LC_ALL=C
root=$PWD
engine=$(realpath "${1:-build/zelkor}")
moves=${MOVES:-4}
minutes=${MINUTES:-1}
bonus=${BONUS:-0}
out=${OUT:-$root/tools/gui/results/scid-game-$(date +%Y%m%d-%H%M%S)}
[ -x "$engine" ] || { echo "no engine at $engine (make builds it)" >&2; exit 2; }

. "$(dirname "$0")/lib.sh"
require_tools /usr/games/scid:scid /usr/bin/wish:tk /usr/bin/Xvfb:xvfb /usr/bin/xwd:x11-apps \
            /usr/bin/convert:imagemagick

mkdir -p "$out/engine" "$out/home"
out=$(realpath "$out")
wrapper=$root/tools/gui/uci-log-wrapper.sh
scid_setup "$out" "$wrapper" "$engine"

start_display "$out/xvfb.log" 1280x1024x24
gui=""
trap '[ -n "$gui" ] && kill "$gui" 2>/dev/null; kill "$xvfb" 2>/dev/null' EXIT

shot() { xwd -root -silent | convert xwd:- "$out/$1" 2>/dev/null; }

echo "scid serious game against zelkor ($engine --standard-uci); results in $out"
scid_start

# The engine plays the upper side: flipped, that is White, so it moves first.
scid_do '::board::flip .main.board' >/dev/null
scid_do '::sergame::config' >/dev/null
scid_do "set ::sergame::timeMode timebonus
  .configSerGameWin.ftime.timebonus.whitespminutes set $minutes
  .configSerGameWin.ftime.timebonus.blackspminutes set $minutes
  .configSerGameWin.ftime.timebonus.whitespseconds set $bonus
  .configSerGameWin.ftime.timebonus.blackspseconds set $bonus
  .configSerGameWin.fengines.fEnginesList.lbEngines selection set 0" >/dev/null
shot setup.png
scid_do '.configSerGameWin.fbuttons.close invoke' >/dev/null

# Our side answers with the first of these moves that is legal, or else
# scid's first legal move.
replies="e5 Nc6 Nf6 d6 Be7 O-O a6 h6"
played=0 fail=0
for _ in $(seq $((moves * 30))); do
  if [ "$(scid_do 'sc_pos side')" = black ]; then
    played=$((played + 1))
    [ $played = 1 ] && shot first-move.png
    [ $played -ge "$moves" ] && break
    sleep 0.5
    moved=0
    for san in $replies; do
      [ "$(scid_do "addSanMove $san")" = 0 ] && { moved=1; break; }
    done
    [ $moved = 1 ] || scid_do 'addSanMove [lindex [sc_pos moves] 0]' >/dev/null
  fi
  kill -0 "$gui" 2>/dev/null || break
  sleep 0.5
done
shot game.png
scid_do 'sc_game moves' >"$out/moves.txt"
scid_do '::sergame::abortGame' >/dev/null
sleep 1
dialogs=$(xwininfo -root -tree 2>/dev/null | sed -n 's/^ *0x[0-9a-f]* "\(Scid[^"]*\)".*/\1/p' \
          | grep -v '^Scid - \|^Scid: \(Analysis\|Serious\)' | sort -u)
scid_do 'exit' >/dev/null
for _ in $(seq 20); do kill -0 "$gui" 2>/dev/null || break; sleep 0.5; done
kill "$gui" 2>/dev/null
wait "$gui" 2>/dev/null
gui=""

sent=$(sed -n 's/^[^ ]* \[[0-9]*\] gui> //p' "$out/uci.log")
gos=$(echo "$sent" | grep -c '^go ')
bestmoves=$(grep -c ' eng< bestmove ' "$out/uci.log")
echo "game: $(cat "$out/moves.txt")"
echo "scid sent $gos go commands; zelkor answered $bestmoves bestmoves"
[ "$played" -ge "$moves" ] || { echo "FAILED  zelkor made $played of $moves moves"; fail=1; }
[ "$bestmoves" -ge "$gos" ] || { echo "FAILED  a go without bestmove"; fail=1; }
grep -q 'note engine exited' "$out/uci.log" && \
  ! echo "$sent" | grep -qx quit && { echo "FAILED  zelkor exited before scid sent quit"; fail=1; }
if [ -n "$dialogs" ]; then
  echo "FAILED  scid opened dialogs: $dialogs"
  fail=1
fi
echo "screenshots: $out/first-move.png $out/game.png; traffic: $out/uci.log"
[ $fail = 0 ] && echo "ok      scid serious game: zelkor made $played moves"
exit $fail
