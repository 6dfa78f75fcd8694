#!/usr/bin/env bash
# A short match in a real GUI: xboard drives zelkor through polyglot (the
# UCI adapter) against fairymax (an xboard engine) on a virtual X display,
# then the GUI's debug log is checked for complaints about zelkor.
#
#   tools/gui/xboard_match.sh [ENGINE]        (default: build/zelkor)
#
# GAMES (2), TC (xboard's -tc, 0:20 = 20 s), INC (0.2 s), OPPONENT (an
# xboard engine command, fairymax) and OUT (tools/gui/results/<time>)
# change the match. PONDER=1 has both engines ponder (xboard's
# -ponderNextMove; polyglot then sends "go ponder" and "ponderhit", which
# takes zelkor-uci or --standard-uci) and fails unless ponder hits were
# seen. Installs xboard, polyglot, xvfb, fairymax, x11-apps and imagemagick
# with apt-get when they are missing and it runs as root.
set -u
cd "$(dirname "$0")/../.."
export LC_ALL=C
root=$PWD
engine=$(realpath "${1:-build/zelkor}")
games=${GAMES:-2} tc=${TC:-0:20} inc=${INC:-0.2}
# Debian's fairymax 5.0b does not know the "computer" that xboard sends it
# before the first move, and in about half its starts it dies there with a
# segmentation fault; with the address layout fixed (setarch -R) it answers
# "Error (unknown command)" and plays on.
opponent=${OPPONENT:-setarch $(uname -m) -R /usr/games/fairymax}
ponder=${PONDER:-0}
[ "$ponder" = 1 ] && ponder_flag=true || ponder_flag=false
out=${OUT:-$root/tools/gui/results/$(date +%Y%m%d-%H%M%S)}
[ -x "$engine" ] || { echo "no engine at $engine (make builds it)" >&2; exit 2; }

. "$(dirname "$0")/lib.sh"
require_tools /usr/games/xboard:xboard /usr/games/polyglot:polyglot /usr/bin/Xvfb:xvfb \
            /usr/games/fairymax:fairymax /usr/bin/xwd:x11-apps /usr/bin/convert:imagemagick

mkdir -p "$out/engine"
out=$(realpath "$out")
start_display "$out/xvfb.log" 1024x768x24
trap 'kill "$xvfb" 2>/dev/null' EXIT

# The exact command line: polyglot without an ini file, zelkor as its engine,
# run in a directory of its own (each search touches _TEST_DEEPENING.txt).
polyglot="/usr/games/polyglot -noini -ec $engine -ed $out/engine -log true -lf $out/polyglot.log"
echo "xboard -fcp \"$polyglot\" -scp $opponent, $games games, $tc + $inc s, pondering $ponder_flag; results in $out"
(cd "$out" && exec /usr/games/xboard \
  -fcp "$polyglot" -fd "$out/engine" -scp "$opponent" -sd "$out" \
  -matchMode true -matchGames "$games" -tc "$tc" -inc "$inc" -ponderNextMove $ponder_flag \
  -autoCallFlag true -popupExitMessage false -saveGameFile "$out/games.pgn" \
  -debug -nameOfDebugFile "$out/xboard.debug") >"$out/xboard.out" 2>&1 &
gui=$!

# A picture of the board now and then; the last one is from near the end.
shots=0
while kill -0 "$gui" 2>/dev/null; do
  sleep 10
  kill -0 "$gui" 2>/dev/null || break
  xwd -root -silent -display "$DISPLAY" | convert xwd:- "$out/board.png" 2>/dev/null && shots=$((shots + 1))
  [ $shots = 2 ] && cp "$out/board.png" "$out/board-early.png"
done
wait "$gui"
echo "xboard ended with status $?; $shots screenshots, the last in $out/board.png"

fail=0
# A game counts as finished when it has a result and no engine error ended
# it. xboard sends the first engine "result" with the reason at the end of
# each game ("result 1-0 {Error writing to second chess program}"); when
# zelkor exits, polyglot says so before it, and xboard scores the game as
# lost on time. So an error line of the first engine, or an error in the
# reason, belongs to the game whose result comes next.
results=$(grep -c '^\[Result "\(1-0\|0-1\|1/2-1/2\)"\]' "$out/games.pgn" 2>/dev/null)
errored=$(awk '/>first *: result / { if ($0 ~ /[Ee]rror|crash|exited|died/) bad[game] = 1; game++; next }
               /<first *:.*(tellusererror|[Ee]rror|[Ii]llegal)|first.*(exited|died|crash)/ { bad[game] = 1 }
               END { n = 0; for (g in bad) if (g < game) n++; print n }' "$out/xboard.debug" 2>/dev/null)
finished=$(( ${results:-0} - ${errored:-0} ))
if [ "$finished" != "$games" ]; then
  echo "FAILED  $finished of $games games finished (${results:-0} with a result, ${errored:-0} of them ended by an engine error)"
  fail=1
fi
grep '^\[White\|^\[Black\|^\[Result\|adjudication\|{.*}  *[012/-]*$' "$out/games.pgn" 2>/dev/null \
  | grep -v '^\[.*Elo' | paste - - - - 2>/dev/null | sed 's/^/game: /'

# Complaints: what polyglot passed on from zelkor or said itself, and what
# xboard said about the first engine (illegal moves, errors, a lost engine).
complaints=$(grep -n '<first *:.*\(Error\|rror (\|Illegal\|illegal\|unknown\|WARNING\|ERROR\|white test_\)' \
               "$out/xboard.debug"
             grep -n -i 'illegal move.*first\|first.*\(exited\|died\|crash\)\|engine 1 .*\(exit\|crash\)' "$out/xboard.debug")
if [ -n "$complaints" ]; then
  echo "FAILED  complaints about zelkor in the xboard debug log:"
  echo "$complaints" | head -20
  fail=1
fi
diagnostics=$(grep 'Engine->Adapter: .*\(WARNING\|ERROR\|white test_\)' "$out/polyglot.log")
if [ -n "$diagnostics" ]; then
  echo "FAILED  zelkor wrote diagnostics:"
  echo "$diagnostics" | head -20
  fail=1
fi
moves=$(grep -c '<first *: move ' "$out/xboard.debug")
echo "zelkor made $moves moves; $(grep -c 'Adapter->Engine: go' "$out/polyglot.log") searches, \
$(grep -c 'Engine->Adapter: bestmove' "$out/polyglot.log") bestmove lines"
if [ "$ponder" = 1 ]; then
  # polyglot starts a ponder search after each of zelkor's moves; on the
  # opponent's move it sends "ponderhit" when zelkor guessed it, else "stop"
  # and the new search.
  ponders=$(grep -c 'Adapter->Engine: go .*ponder' "$out/polyglot.log")
  hits=$(grep -c 'Adapter->Engine: ponderhit' "$out/polyglot.log")
  misses=$(grep -c 'PONDER -> THINK (miss)' "$out/polyglot.log")
  echo "pondering: $ponders ponder searches, $hits ponder hits, $misses misses (stop, then the new search)"
  if [ "$hits" = 0 ]; then
    echo "FAILED  no ponderhit in $out/polyglot.log"
    fail=1
  fi
fi
[ $fail = 0 ] && echo "ok      xboard match: no complaint about zelkor in $out/xboard.debug"
exit $fail
