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

# The tests use the layers in the same direction: a test of a layer
# includes nothing of a layer above it, directly or through a support
# header of tests/support/ (whose level is that of the highest layer it
# includes).
checks=$((checks + 1))
level_of_file() {  # the highest layer a file includes, following support headers
  local f=$1 best=0 inc r
  for inc in $(grep -oE '^\s*#\s*include\s+"[^"]+"' "$f" | sed -E 's/.*"([^"]+)"/\1/'); do
    case $inc in
      ../support/* | *_support.h | *_host.h | *_reference.h)
        r=$(level_of_file "tests/support/$(basename "$inc")") ;;
      */*) r=$(rank "${inc%%/*}") ;;
      *) r=0 ;;
    esac
    [ "$r" -gt "$best" ] && best=$r
  done
  echo "$best"
}
hits=$(for f in tests/*/*.cpp tests/*/*.h; do
  own=$(basename "$(dirname "$f")")
  [ "$own" = support ] && continue
  ro=$(rank "$own")
  [ "$ro" -lt 0 ] && continue
  lf=$(level_of_file "$f")
  [ "$lf" -gt "$ro" ] && echo "  $f ($own) reaches ${layers[$lf]}"
done)
[ -n "$hits" ] && fail "tests that use a layer above their own:"$'\n'"$hits"

echo "layer checks: $((checks - failures)) ok, $failures failing"
[ "$failures" = 0 ]
