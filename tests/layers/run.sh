#!/usr/bin/env bash
# The layers of src/: board < movegen < eval < hash < search < uci. Prints the
# include graph between the folders (how many includes each arrow carries),
# then fails when an include points up the stack, when a folder outside the
# stack appears, or when a layer below uci writes output, reads input or a
# clock, or ends the process.
#
#   run.sh [--graph]    --graph: print the graph only, never fail
set -u
cd "$(dirname "$0")/../.."
export LC_ALL=C

layers=(board movegen eval hash search uci)
rank() {
  local i
  for i in "${!layers[@]}"; do [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }; done
  echo -1
}

edges=$(for f in src/*/*; do
  own=$(basename "$(dirname "$f")")
  grep -oE '^\s*#\s*include\s+"[a-z_]+/' "$f" | sed -E 's/.*"([a-z_]+)\//\1/' | sed "s|^|$own |"
done | sort | uniq -c | awk '{print $2, $3, $1}')

echo "include graph of src/ (from -> to: includes):"
printf '%s\n' "$edges" | awk '$1 != $2 {printf "  %-8s -> %-8s %3d\n", $1, $2, $3}'
[ "${1:-}" = "--graph" ] && exit 0

failures=0 checks=0
fail() { echo "FAILED  $*"; failures=$((failures + 1)); }

checks=$((checks + 1))
while read -r from to _; do
  [ -z "$from" ] && continue
  rf=$(rank "$from") rt=$(rank "$to")
  if [ "$rf" -lt 0 ] || [ "$rt" -lt 0 ]; then fail "folder outside the stack: $from -> $to"; continue; fi
  [ "$rt" -gt "$rf" ] && fail "include points up the stack: $from -> $to ($(grep -l "#include \"$to/" src/"$from"/* | tr '\n' ' '))"
done <<< "$edges"

# Only the interface talks to the outside world.
checks=$((checks + 1))
outside='\b(printf|fprintf|puts|fputs|fwrite|putchar|cout|cerr|fopen|ofstream|ifstream|exit|_exit|abort|clock_gettime|clock|time|select|read|getline|fgets|scanf)[[:space:]]*\('
# Comments are left out: they may name what the code does not do.
hits=$(for f in src/board/* src/movegen/* src/eval/* src/hash/* src/search/*; do
  sed 's|//.*||' "$f" | grep -nE "$outside" | sed "s|^|$f:|"
done)
[ -n "$hits" ] && fail "input, output, clocks or exits below uci:"$'\n'"$hits"

# The record's raw fields are named only inside board/.
checks=$((checks + 1))
fields='\b(all_piece|all_white_piece|all_black_piece|white_piece|black_piece|white_name_from_coord|black_name_from_coord|colour_move|taking_passage_(yes|x|y)|castling_[QKqk]|hash_key|value_(white|black)_material|saved_enemy_piece)\b'
hits=$(grep -nE "$fields" src/movegen/* src/eval/* src/hash/* src/search/* src/uci/* 2>/dev/null || true)
[ -n "$hits" ] && fail "raw record fields outside board/:"$'\n'"$hits"

echo "layer checks: $((checks - failures)) ok, $failures failing"
[ "$failures" = 0 ]
