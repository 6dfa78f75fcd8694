#!/usr/bin/env bash
# The two modes search alike: for each position and depth below, the
# standard mode's iterations (with the standard words that must not change
# a search: Ponder on, MultiPV 1, a node limit beyond the search, a ponder
# search with its ponderhit, search moves naming every root move) have the
# same nodes and lines as the
# default mode's, and the same best move. The default mode reports each
# iteration's nodes, the standard mode the nodes since the "go"; the check
# compares the standard mode's differences with the default's counts.
#
#   modes.sh ENGINE
set -u
export LC_ALL=C

. "$(dirname "$0")/../support/checks.sh"
engine_argument "$@"
make_scratch

# NAME | position command's argument | depth | root moves (for searchmoves)
cases='startpos      | startpos                                                              | 9 | a2a3 a2a4 b2b3 b2b4 c2c3 c2c4 d2d3 d2d4 e2e3 e2e4 f2f3 f2f4 g2g3 g2g4 h2h3 h2h4 b1a3 b1c3 g1f3 g1h3
kiwipete      | fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1 | 8 |
after-e4-e5   | startpos moves e2e4 e7e5 g1f3                                           | 9 |
king-and-pawn | fen 8/8/8/4k3/8/8/4P3/4K3 w - - 0 1                                     | 16 | e1d1 e1d2 e1f1 e1f2 e2e3 e2e4
mate-in-two   | fen r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1   | 6 |
promotion     | fen 8/P6k/8/8/8/8/6p1/K7 w - - 0 1                                      | 10 |'

# The iterations of a session's output, one line each: depth, the
# iteration's nodes (the differences of the cumulative counts when
# CUMULATIVE is 1) and the line of the iteration's last report; then the
# best move.
iterations() {  # cumulative < output
  awk -v cumulative="$1" '
    /^bestmove/ { best = $2; next }
    /^info/ && / pv / {
      d = ""; n = ""; pv = ""
      for (i = 1; i <= NF; i++) {
        if ($i == "depth" && d == "") d = $(i + 1)
        if ($i == "nodes") n = $(i + 1)
        if ($i == "pv") { for (j = i + 1; j <= NF; j++) pv = pv " " $j; break }
      }
      if (!(d in nodes)) order[++count] = d
      nodes[d] = n; line[d] = pv
    }
    END {
      before = 0
      for (k = 1; k <= count; k++) {
        d = order[k]
        n = cumulative ? nodes[d] - before : nodes[d]
        before = nodes[d]
        print "depth " d " nodes " n " pv" line[d]
      }
      print "bestmove " best
    }'
}

cd "$work"
while IFS='|' read -r name position depth moves; do
  name=$(echo $name) position=$(echo $position) depth=$(echo $depth) moves=$(echo $moves)
  printf 'uci\nposition %s\ngo depth %s\n' "$position" "$depth" | "$engine" 2> /dev/null |
    iterations 0 > "$name.default"
  standard() {  # label, the lines before the go, the go's words, the lines after it
    local label=$1 setup=$2 words=$3 after=${4:-}
    printf 'uci\n%bposition %s\ngo %s\n%b' "$setup" "$position" "$words" "$after" |
      "$engine" --standard-uci 2> /dev/null | grep -v '^info .*currmove' | iterations 1 > "$name.$label"
    check "$name, depth $depth, $label: the default mode's iterations and best move" \
      eval '[ -s "$name.default" ] && cmp -s "$name.default" "$name.$label" ||
            { diff "$name.default" "$name.$label" | head -6 | sed "s/^/        /"; false; }'
  }
  standard "standard" "" "depth $depth"
  standard "Ponder on, MultiPV 1" 'setoption name Ponder value true\nsetoption name MultiPV value 1\n' "depth $depth"
  standard "a node limit beyond the search" "" "nodes 2000000000 depth $depth"
  standard "a ponder search and its ponderhit" 'setoption name Ponder value true\n' "ponder depth $depth" 'ponderhit\n'
  [ -n "$moves" ] && standard "every root move as search moves" "" "depth $depth searchmoves $moves"
done <<< "$cases"

checks_summary "modes of $engine"
