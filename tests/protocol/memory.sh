#!/usr/bin/env bash
# Memory test: repeated "setoption name Hash value 64" + "uci" must keep
# one table resident, not one per repetition (every "uci" reallocates it).
#   memory.sh ENGINE
set -u
engine=$(realpath "$1")
repeats=8
table_kib=$((2097152 * 24 / 1024))  # a 64 MB option gives 2^21 records of 24 bytes

work=$(mktemp -d)
trap 'exec 3>&- 2>/dev/null; kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
mkfifo "$work/in"
(cd "$work" && exec "$engine" < "$work/in" > "$work/out") &
pid=$!
exec 3> "$work/in"
printf 'uci\n' >&3
for _ in $(seq $repeats); do printf 'setoption name Hash value 64\nuci\n' >&3; done
printf 'setoption name Hash value 64\nisready\n' >&3

# The engine now waits for input with the last 64 MB table in place.
for _ in $(seq 600); do
  grep -q '^readyok' "$work/out" 2>/dev/null && break
  sleep 0.05
done
rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
exec 3>&-
wait "$pid"
status=$?

fail=0
uciok=$(grep -c '^uciok$' "$work/out")
[ "$uciok" = $((repeats + 1)) ] || { echo "FAILED  memory: $uciok of $((repeats + 1)) uciok lines"; fail=1; }
[ "$status" = 0 ] || { echo "FAILED  memory: exit status $status"; fail=1; }
# Resident: one table and the program; peak: at most two tables at once.
if [ -z "$rss" ] || [ "$rss" -gt $((table_kib + 16384)) ] || [ "$hwm" -gt $((2 * table_kib + 16384)) ]; then
  echo "FAILED  memory: VmRSS ${rss:-?} kB, VmHWM ${hwm:-?} kB for one table of $table_kib kB"
  fail=1
fi
[ $fail = 0 ] && echo "ok      memory: VmRSS $rss kB, VmHWM $hwm kB after $repeats reallocations (one table: $table_kib kB)"
echo "memory test of $engine: $((1 - fail)) ok, $fail failing"
exit $fail
