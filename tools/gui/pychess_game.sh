#!/usr/bin/env bash
# A game in pychess against zelkor with pondering on, on a virtual X display
# with the openbox window manager and a pychess of its own: the human has
# White, zelkor Black at level 20 (pychess switches the engine's Ponder
# option on at its two highest levels, and only in games against a human).
# The human's moves, typed on pychess's board (it takes moves typed in
# coordinates and Return) after THINK seconds while zelkor ponders, are half
# the time zelkor's ponder move and otherwise a weak stockfish's move. The traffic is logged through
# uci-log-wrapper.sh; the script fails unless pychess switched Ponder on and
# sent "go ponder" and "ponderhit", and zelkor answered every search.
#
#   tools/gui/pychess_game.sh [ENGINE]        (default: build/zelkor-uci)
#
# MINUTES and GAIN (2 and 1: the blitz clock), THINK (1.5 s), MOVES (the
# human's moves at most, 60) and OUT (tools/gui/results/pychess-<time>)
# change the game. Installs pychess, xvfb, openbox, xdotool, stockfish,
# x11-apps and imagemagick with apt-get when they are missing and it runs as
# root.
set -u
cd "$(dirname "$0")/../.."
export LC_ALL=C
root=$PWD
engine=$(realpath "${1:-build/zelkor-uci}")
minutes=${MINUTES:-2} gain=${GAIN:-1} think=${THINK:-1.5} moves=${MOVES:-60}
out=${OUT:-$root/tools/gui/results/pychess-$(date +%Y%m%d-%H%M%S)}
[ -x "$engine" ] || { echo "no engine at $engine (make builds it)" >&2; exit 2; }

. "$(dirname "$0")/lib.sh"
require_tools /usr/games/pychess:pychess /usr/bin/Xvfb:xvfb /usr/bin/openbox:openbox \
            /usr/bin/xdotool:xdotool /usr/games/stockfish:stockfish /usr/bin/xwd:x11-apps \
            /usr/bin/convert:imagemagick /usr/bin/dbus-run-session:dbus

mkdir -p "$out/engine" "$out/home/.config/pychess"
out=$(realpath "$out")
log=$out/uci.log
rm -f "$log"
start_display "$out/xvfb.log" 1280x1024x24
openbox >"$out/openbox.log" 2>&1 &
wm=$!
gui=""
trap 'kill $gui $wm $xvfb 2>/dev/null' EXIT

# The engine list: zelkor through the logging wrapper, and pychess's own
# engine, which it always adds. The players' list of the New Game dialog is
# "Human Being" and then the engines sorted by name.
cat >"$out/home/.config/pychess/engines.json" <<EOT
[{"name": "Zelkor", "protocol": "uci", "command": "$root/tools/gui/uci-log-wrapper.sh",
  "args": ["$engine"], "workingDirectory": "$out/engine", "recheck": true,
  "country": "unknown", "comment": "", "level": 20}]
EOT
zelkor_index=$(printf '%s\n' PyChess.py Zelkor | sort -f | grep -n '^Zelkor$' | cut -d: -f1)
# No tips, no download questions, no opening book (its moves would not reach
# the engine), no hint analyzer (another zelkor), the New Game dialog set to the human against zelkor at level
# 20 with a blitz clock.
cat >"$out/home/.config/pychess/config" <<EOT
[General]
show_tip_at_startup = False
dont_show_externals_at_startup = True
book_depth_max = 0
analyzer_check = False
whiteplayercombobox = 0
blackplayercombobox = $zelkor_index
skillslider2 = 20
notimeradio = False
blitzradio = True
rapidradio = False
normalradio = False
classicalradio = False
playnormalradio = True
playvariant1radio = False
playvariant2radio = False
ngblitz min = $minutes
ngblitz gain = $gain
ngblitz moves = 0
EOT

# pychess finds the engines on PATH by itself; without /usr/games it keeps to
# the list above.
(cd "$out" && exec env HOME="$out/home" XDG_CONFIG_HOME="$out/home/.config" PATH=/usr/bin:/bin \
  UCI_LOG="$log" dbus-run-session -- /usr/games/pychess) >"$out/pychess.out" 2>&1 &
gui=$!
main=""
for _ in $(seq 90); do
  main=$(xdotool search --name 'Welcome - PyChess' 2>/dev/null | head -1)
  [ -n "$main" ] && break
  sleep 1
done
[ -n "$main" ] || { echo "FAILED  pychess opened no main window (see $out/pychess.out)"; exit 1; }
sleep 5
xdotool windowactivate --sync "$main" 2>/dev/null
xdotool key ctrl+n
dialog=""
for _ in $(seq 30); do
  dialog=$(xdotool search --onlyvisible --name '^New Game$' 2>/dev/null | head -1)
  [ -n "$dialog" ] && break
  sleep 1
done
[ -n "$dialog" ] || { echo "FAILED  no New Game dialog"; exit 1; }
sleep 2
xwd -id "$dialog" -silent | convert xwd:- "$out/new-game.png"
# Start Game is the dialog's default button.
xdotool windowactivate --sync "$dialog" 2>/dev/null
xdotool key Return
for _ in $(seq 30); do grep -q 'gui> ucinewgame' "$log" 2>/dev/null && break; sleep 1; done
grep -q 'gui> ucinewgame' "$log" 2>/dev/null || { echo "FAILED  the game did not start (no ucinewgame in $log)"; exit 1; }
echo "pychess game: the human (White) against zelkor (Black, level 20), $minutes min + $gain s; results in $out"

# The human: follows the player engine's searches in the log (the process
# that got "Ponder value true"; pychess runs another one to read its
# options). A bestmove that answers a search (not one stopped after a ponder
# miss) is zelkor's move.
python3 - "$log" "$main" "$think" "$moves" >"$out/human.log" 2>&1 <<'EOT'
import random, subprocess, sys, time
log_path, window, think, max_moves = sys.argv[1], sys.argv[2], float(sys.argv[3]), int(sys.argv[4])
sf = subprocess.Popen(['/usr/games/stockfish'], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

def ask(command, answer):
    sf.stdin.write(command + '\n')
    sf.stdin.flush()
    while True:
        line = sf.stdout.readline()
        if not line:
            sys.exit('stockfish ended')
        if line.startswith(answer):
            return line.split()

ask('uci', 'uciok')
sf.stdin.write('setoption name Skill Level value 3\n')
ask('isready', 'readyok')

def play(position, expected=None):
    sf.stdin.write(position + '\n')
    move = ask('go depth 6', 'bestmove')[1]
    if move in ('(none)', '0000'):
        return None
    # Every other move on average is the one zelkor ponders on.
    if expected and random.random() < 0.5:
        move = expected
    time.sleep(think)
    subprocess.run(['xdotool', 'windowactivate', '--sync', window], stderr=subprocess.DEVNULL)
    # A promotion is typed as the pawn's move; pychess then asks for the piece.
    subprocess.run(['xdotool', 'type', '--delay', '50', move[:4]])
    subprocess.run(['xdotool', 'key', 'Return'])
    return move

made = 0
move = play('position startpos')
print('human', move, flush=True)
made += 1
# The searches zelkor has yet to answer, oldest first: [kind, position].
# pychess sends "stop", the new position and "go" at once after a ponder
# miss, so the stopped search's answer comes after the new "go".
offset, last, pending, player = 0, None, [], None
quiet_since = time.time()
while made < max_moves and move:
    with open(log_path, errors='replace') as fh:
        fh.seek(offset)
        chunk = fh.read()
        offset = fh.tell()
    if not chunk:
        if time.time() - quiet_since > 60:
            print('no traffic for 60 s', flush=True)
            break
        time.sleep(0.2)
        continue
    quiet_since = time.time()
    for line in chunk.splitlines():
        parts = line.split(' ', 3)
        if len(parts) < 4:
            continue
        pid, tag, text = parts[1], parts[2], parts[3]
        if text == 'setoption name Ponder value true':
            player = pid
        if pid != player:
            continue
        if tag == 'gui>':
            if text.startswith('position '):
                last = text
            elif text.startswith('go'):
                pending.append(['ponder' if text.startswith('go ponder') else 'search', last])
            elif text == 'ponderhit' and pending:
                pending[-1][0] = 'search'
            elif text == 'quit':
                move = None
        elif tag == 'eng<' and text.startswith('bestmove') and pending:
            kind, searched = pending.pop(0)
            if kind == 'search':
                words = text.split()
                reply = words[1]
                expected = words[3] if len(words) > 3 and words[2] == 'ponder' else None
                position = searched + (' ' if ' moves ' in searched else ' moves ') + reply
                move = play(position, expected)
                print('zelkor', reply, 'human', move, flush=True)
                made += 1
                if not move:
                    break
sf.stdin.write('quit\n')
EOT
sleep 3
xwd -id "$main" -silent | convert xwd:- "$out/board.png"
kill "$gui" 2>/dev/null
wait "$gui" 2>/dev/null
# pychess stops its engines (SIGSTOP) when a game ends, and a stopped
# wrapper outlives it: each wrapper of this log that still runs zelkor is
# woken and ended.
for pid in $(sed -n 's/^[^ ]* \[\([0-9]*\)\] note started .*/\1/p' "$log" | sort -u); do
  if { tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null | grep -qF "$engine"; then
    kill -CONT "$pid" 2>/dev/null
    kill "$pid" 2>/dev/null
  fi
done

fail=0
player=$(grep -m1 'gui> setoption name Ponder value true' "$log" | cut -d' ' -f2)
[ -n "$player" ] || { echo "FAILED  pychess did not switch Ponder on"; fail=1; }
grep -F " $player " "$log" >"$out/player.log"
ponders=$(grep -c 'gui> go ponder' "$out/player.log")
hits=$(grep -c 'gui> ponderhit' "$out/player.log")
searches=$(grep -c 'gui> go' "$out/player.log")
bestmoves=$(grep -c 'eng< bestmove' "$out/player.log")
echo "$(grep -c '^zelkor' "$out/human.log") moves each; $ponders ponder searches, $hits ponder hits; $searches searches, $bestmoves bestmove lines"
[ "$ponders" -gt 0 ] && [ "$hits" -gt 0 ] || { echo "FAILED  no go ponder or no ponderhit in $log"; fail=1; }
# Every search is answered, the last one perhaps after the end of the game.
[ $((searches - bestmoves)) -le 1 ] || { echo "FAILED  $searches searches, $bestmoves answers"; fail=1; }
if grep 'note engine exited' "$log" | grep -qv 'status 0$'; then
  echo "FAILED  $(grep 'note engine exited' "$log" | grep -v 'status 0$' | head -1)"
  fail=1
fi
[ $fail = 0 ] && echo "ok      pychess game with pondering: $log"
exit $fail
