#!/usr/bin/env bash
# Protocol tests: feeds each case's scripted standard input to the real
# engine in a fresh empty working directory and compares the bytes it writes
# (nps figures masked) and its exit status with the recorded ones.
#
#   run.sh [--all] [--update] ENGINE [NAME...]
#
# Cases are cases/NAME.{in,out,status}, the rows of the tables
# cases/TABLE.table (each row a case cases/TABLE-NAME; table.awk reads them)
# and reference/NAME.{in,out} (status 0); standard/NAME.{in,out,status} and
# the rows of standard/TABLE.table run with --standard-uci, their `time`
# figures masked as well. Cases listed in ./pending are skipped unless --all
# is given. NAMEs, such as cases/quit or reference/startpos-depth7, restrict
# the run. PROTOCOL_JOBS engines run at once (4).
#
# --update rewrites the recorded output and status of every case whose run
# differs from them with what ENGINE did, then shows the git diff of the
# rewritten files: a deliberate change of behaviour is one command and one
# reviewed diff.
set -u
export LC_ALL=C

run_pending=0 update=0
while [ $# -gt 0 ]; do
  case $1 in
    --all) run_pending=1 ;;
    --update) update=1 ;;
    *) break ;;
  esac
  shift
done
if [ $# -lt 1 ]; then
  echo "usage: $0 [--all] [--update] ENGINE [NAME...]" >&2
  exit 2
fi
engine=$(realpath "$1")
shift
here=$(cd "$(dirname "$0")" && pwd)
[ -x "$engine" ] || { echo "no engine at $engine" >&2; exit 2; }

case_timeout=${PROTOCOL_TIMEOUT:-300}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The tables' rows as case files under $work/tables/cases, and for each case
# the table it came from.
declare -A table_of=()
for kind in cases standard; do
  mkdir -p "$work/tables/$kind"
  for table in "$here/$kind"/*.table; do
    [ -e "$table" ] || continue
    prefix="$(basename "$table" .table)-"
    awk -v dir="$work/tables/$kind" -v prefix="$prefix" -f "$here/table.awk" "$table" || exit 2
    for input in "$work/tables/$kind/$prefix"*.in; do
      [ -e "$input" ] || continue
      file=${input##*/}
      table_of["$kind/${file%.in}"]=$table
    done
  done
done

mapfile -t pending_names < <(grep -v '^#' "$here/pending" 2>/dev/null)
is_pending() {
  local p
  for p in "${pending_names[@]}"; do [ "$p" = "$1" ] && return 0; done
  return 1
}

wanted() {
  [ ${#selected[@]} -eq 0 ] && return 0
  local s
  for s in "${selected[@]}"; do [ "$s" = "$1" ] && return 0; done
  return 1
}

# Records what the engine did as case base's expected output and status:
# the case's files, or its row of the table it came from.
rewrite() {  # name base actual status
  local name=$1 base=$2 actual=$3 status=$4 table
  if [ -n "$(tail -c1 "$actual")" ]; then
    echo "        not rewritten: the output's last line has no newline" >&2
    return 1
  fi
  table=${table_of[$name]:-}
  if [ -n "$table" ]; then
    awk -v row="${base##*/"$(basename "$table" .table)-"}" -v actual="$actual" -v status="$status" \
      -f "$here/table.awk" "$table" > "$work/table" || return 1
    cat "$work/table" > "$table"
    rewritten+=("$table")
    return 0
  fi
  cp "$actual" "$base.out"
  rewritten+=("$base.out")
  if [ -f "$base.status" ] || [ "$status" != 0 ]; then
    echo "$status" > "$base.status"
    rewritten+=("$base.status")
  fi
}

selected=("$@")
rewritten=()
passed=0 failed=0 pending=0 updated=0
names=() inputs=()
for input in "$here"/cases/*.in "$work"/tables/cases/*.in "$here"/reference/*.in "$here"/standard/*.in \
  "$work"/tables/standard/*.in; do
  [ -e "$input" ] || continue
  folder=${input%/*} file=${input##*/}
  name="${folder##*/}/${file%.in}"
  wanted "$name" || continue
  if [ $run_pending -eq 0 ] && is_pending "$name"; then
    echo "PENDING $name"
    pending=$((pending + 1))
    continue
  fi
  names+=("$name")
  inputs+=("$input")
done

# Runs case i in a fresh empty directory of its own: its output (masked)
# goes to $work/i.actual, its exit status to $work/i.status.
run_case() {  # i
  local i=$1 args=()
  mkdir "$work/$i.cwd"
  case ${names[$i]} in standard/*) args=(--standard-uci) ;; esac
  (cd "$work/$i.cwd" && exec timeout "$case_timeout" "$engine" "${args[@]}" < "${inputs[$i]}" > "$work/$i.raw" 2>/dev/null)
  echo $? > "$work/$i.status"
  # The standard mode's currmove lines come once a search has run a second,
  # which depends on the machine: they are left out of its transcripts
  # (timed.sh checks the rule).
  sed 's/ nps -\{0,1\}[0-9][0-9]*/ nps N/; s/ time [0-9][0-9]* / time N /; /^info depth [0-9]* currmove /d' \
    "$work/$i.raw" > "$work/$i.actual"
  rm -rf "$work/$i.cwd" "$work/$i.raw"
}

# The engines run side by side, PROTOCOL_JOBS at once (4); each case has its
# own process and directory, so nothing else changes. The verdicts follow in
# order.
jobs=${PROTOCOL_JOBS:-4}
for i in "${!names[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  run_case "$i" &
done
wait

for i in "${!names[@]}"; do
  name=${names[$i]} base=${inputs[$i]%.in} actual="$work/$i.actual"
  read -r status < "$work/$i.status"
  expected_status=0
  [ -f "$base.status" ] && read -r expected_status < "$base.status"

  if cmp -s "$actual" "$base.out" && [ "$status" = "$expected_status" ]; then
    passed=$((passed + 1))
    [ $update -eq 1 ] || echo "ok      $name"
  elif [ $update -eq 1 ]; then
    what="output"
    [ "$status" = "$expected_status" ] || what="exit status $status (recorded $expected_status)"
    cmp -s "$actual" "$base.out" || [ "$what" = output ] || what="output and $what"
    if rewrite "$name" "$base" "$actual" "$status"; then
      updated=$((updated + 1))
      echo "updated $name: $what"
    else
      failed=$((failed + 1))
      echo "FAILED  $name: could not be rewritten"
    fi
  else
    failed=$((failed + 1))
    echo "FAILED  $name: exit status $status (expected $expected_status)"
    if ! cmp -s "$actual" "$base.out"; then
      cmp "$actual" "$base.out" 2>&1 | sed 's/^/        /'
      diff --label expected --label actual <(cat -v "$base.out") <(cat -v "$actual") | head -20 | cut -c1-200 | sed 's/^/        /'
    fi
  fi
done

if [ $update -eq 1 ]; then
  if [ ${#rewritten[@]} -gt 0 ]; then
    # The diff of what was rewritten; a file new to git is listed by name.
    mapfile -t files < <(printf '%s\n' "${rewritten[@]}" | sort -u)
    git -C "$here" --no-pager diff --stat -- "${files[@]}"
    git -C "$here" --no-pager diff -- "${files[@]}"
    git -C "$here" ls-files --others --exclude-standard -- "${files[@]}" | sed 's/^/new file: /'
  fi
  echo "protocol transcripts of $engine: $passed unchanged, $updated rewritten, $failed failing, $pending pending"
else
  echo "protocol tests of $engine: $passed ok, $failed failing, $pending pending"
fi
[ $failed -eq 0 ]
