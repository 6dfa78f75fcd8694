#!/usr/bin/env bash
# Usage: tools/bench-compare.sh [--new REV] REF [ROUNDS]
#
# Speed of the working tree (or of revision REV with --new) against git
# revision REF on `zelkor bench` (zelkor-bench in revisions that still had
# that tool), for the x86-64 and the -m32 build. Both sides
# are built in a scratch directory (a revision from a temporary git worktree,
# the working tree from its own sources), so build/ and build32/ are left
# alone. Each round runs REF and the working tree
# at the same time on two pinned cores, then again with the cores swapped, and
# takes the ratio of their processor times (user + sys); the table gives the
# median, min and max of that ratio over ROUNDS rounds (default 5), and the
# node signature of each side, which must agree.
#
# Environment: BENCH_CORES=X,Y picks the two cores (default: two idle-looking
# ones from this shell's affinity list), JOBS the build parallelism.
# Exit status: 0 when the signatures agree, 1 when they differ, 2 on misuse.
set -euo pipefail

usage() { echo "usage: $0 [--new REV] REF [ROUNDS]" >&2; exit 2; }
new=""
if [[ ${1:-} == --new ]]; then
  [[ $# -ge 2 ]] || usage
  new=$2; shift 2
fi
[[ $# -ge 1 && $# -le 2 ]] || usage
ref=$1
rounds=${2:-5}
[[ $rounds =~ ^[1-9][0-9]*$ ]] || usage

repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
ref_sha=$(git -C "$repo" rev-parse --verify --quiet "$ref^{commit}") || { echo "unknown revision: $ref" >&2; exit 2; }
ref_label=$(git -C "$repo" rev-parse --short "$ref_sha")
if [[ -n $new ]]; then
  new_sha=$(git -C "$repo" rev-parse --verify --quiet "$new^{commit}") || { echo "unknown revision: $new" >&2; exit 2; }
  new_label=$(git -C "$repo" rev-parse --short "$new_sha")
else
  modified=""
  [[ -z $(git -C "$repo" status --porcelain) ]] || modified=", modified"
  new_label="working tree ($(git -C "$repo" rev-parse --short HEAD)$modified)"
fi
jobs=${JOBS:-$(nproc)}
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 2; }

tmp=$(mktemp -d /tmp/zelkor-bench-compare.XXXXXX)
cleanup() {
  local pids
  pids=$(jobs -pr)
  [[ -z $pids ]] || kill $pids 2>/dev/null || true
  git -C "$repo" worktree remove --force "$tmp/ref-src" >/dev/null 2>&1 || true
  git -C "$repo" worktree remove --force "$tmp/new-src" >/dev/null 2>&1 || true
  git -C "$repo" worktree prune
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# ---- cores ------------------------------------------------------------------

# Expands a CPU list such as "0-3,8,10-11" into one number per line.
expand_cpus() {
  local part
  for part in ${1//,/ }; do
    if [[ $part == *-* ]]; then seq "${part%-*}" "${part#*-}"; else echo "$part"; fi
  done
}

# Two cores of the affinity list: not cpu 0 when there is a choice (it tends
# to take the interrupts), and not two hardware threads of one core.
pick_cores() {
  local allowed first second="" c siblings
  allowed=$(expand_cpus "$(taskset -pc $$ | sed 's/.*: *//')")
  (( $(wc -l <<<"$allowed") >= 2 )) || { echo "needs at least two cores" >&2; exit 2; }
  if (( $(wc -l <<<"$allowed") >= 3 )); then first=$(grep -vx 0 <<<"$allowed" | head -1); else first=$(head -1 <<<"$allowed"); fi
  siblings=$(expand_cpus "$(cat "/sys/devices/system/cpu/cpu$first/topology/thread_siblings_list" 2>/dev/null || echo "$first")")
  for c in $allowed; do
    [[ $c == "$first" ]] && continue
    grep -qx "$c" <<<"$siblings" && continue
    [[ $c == 0 && $(wc -l <<<"$allowed") -ge 3 && -z $second ]] && continue
    second=$c; break
  done
  [[ -n $second ]] || second=$(grep -vx "$first" <<<"$allowed" | head -1)
  echo "$first,$second"
}

cores=${BENCH_CORES:-$(pick_cores)}
[[ $cores =~ ^[0-9]+,[0-9]+$ && ${cores%,*} != "${cores#*,}" ]] || { echo "BENCH_CORES must be two different cores X,Y" >&2; exit 2; }
core_x=${cores%,*}
core_y=${cores#*,}

# ---- builds -----------------------------------------------------------------

# build SRC NAME: configures SRC like the Makefile does (Release, x86-64 and
# -m32) into $tmp/NAME-64 and $tmp/NAME-32 and builds the bench's program;
# $tmp/NAME-ARCH/bench then runs the bench.
build() {
  local src=$1 name=$2 arch flags dir target=zelkor
  [[ -f $src/tools/bench.cpp ]] && target=zelkor-bench
  for arch in 64 32; do
    flags=""; [[ $arch == 32 ]] && flags=-m32
    dir=$tmp/$name-$arch
    echo "building $name ($arch-bit) ..." >&2
    if ! { cmake -S "$src" -B "$dir" -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS=$flags" \
             -DZELKOR_TESTS=OFF -DZELKOR_FUZZ=OFF &&
           cmake --build "$dir" -j "$jobs" --target "$target"; } >"$dir.log" 2>&1; then
      tail -n 30 "$dir.log" >&2
      echo "build of $name ($arch-bit) failed; log above" >&2
      exit 2
    fi
    if [[ $target == zelkor ]]; then
      printf '#!/bin/sh\nexec "%s/zelkor" bench\n' "$dir" >"$dir/bench"
    else
      printf '#!/bin/sh\nexec "%s/zelkor-bench"\n' "$dir" >"$dir/bench"
    fi
    chmod +x "$dir/bench"
  done
}

"$repo/tools/install-deps.sh"
git -C "$repo" worktree add --detach --quiet "$tmp/ref-src" "$ref_sha"
build "$tmp/ref-src" ref
if [[ -n $new ]]; then
  git -C "$repo" worktree add --detach --quiet "$tmp/new-src" "$new_sha"
  build "$tmp/new-src" new
else
  build "$repo" new
fi

# ---- runs -------------------------------------------------------------------

# run_bench BIN CORE OUT: one pinned bench; OUT.log gets its output and
# OUT.cpu its processor time in seconds.
run_bench() {
  local bin=$1 core=$2 out=$3
  if ! taskset -c "$core" /usr/bin/time -f "%U %S" -o "$out.time" "$bin" >"$out.log" 2>&1; then
    echo "$bin failed on core $core:" >&2; tail -n 5 "$out.log" >&2; return 1
  fi
  awk 'END { printf "%.3f\n", $1 + $2 }' "$out.time" >"$out.cpu"
}

signature() { sed -n 's/^signature (total nodes): *//p; s/^Nodes searched: *//p' "$1.log"; }

sum() { awk '{ s += $1 } END { print s }'; }

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A ratios cpu_ref cpu_new sigs_ref sigs_new
archs=(64 32)
declare -A arch_name=([64]=x86-64 [32]=-m32)

echo "REF = $ref_label, NEW = $new_label, cores $core_x and $core_y, $rounds rounds"
for (( r = 1; r <= rounds; r++ )); do
  line="round $r/$rounds:"
  for arch in "${archs[@]}"; do
    ref_bin=$tmp/ref-$arch/bench
    new_bin=$tmp/new-$arch/bench
    out=$tmp/r$r-$arch
    # REF on X with NEW on Y, then swapped, so neither side keeps the better core.
    for half in 1 2; do
      if [[ $half == 1 ]]; then cr=$core_x cn=$core_y; else cr=$core_y cn=$core_x; fi
      run_bench "$ref_bin" "$cr" "$out-ref$half" & pid_ref=$!
      run_bench "$new_bin" "$cn" "$out-new$half" & pid_new=$!
      wait "$pid_ref" && wait "$pid_new" || exit 2
    done
    a=$(cat "$out-ref1.cpu" "$out-ref2.cpu")
    b=$(cat "$out-new1.cpu" "$out-new2.cpu")
    ratio=$(awk -v a="$(sum <<<"$a")" -v b="$(sum <<<"$b")" 'BEGIN { printf "%.4f", b / a }')
    ratios[$arch]+="$ratio "
    cpu_ref[$arch]+="$(tr '\n' ' ' <<<"$a")"
    cpu_new[$arch]+="$(tr '\n' ' ' <<<"$b")"
    sigs_ref[$arch]+="$(signature "$out-ref1") $(signature "$out-ref2") "
    sigs_new[$arch]+="$(signature "$out-new1") $(signature "$out-new2") "
    line+=$(printf '  %s REF %.3f s NEW %.3f s NEW/REF %s' "${arch_name[$arch]}" "$(median <<<"$a")" "$(median <<<"$b")" "$ratio")
  done
  echo "$line"
done

# ---- summary ----------------------------------------------------------------

# Prints the one signature of a list, or every distinct one joined by "|"
# (a bench is deterministic, so more than one means something is wrong).
one_signature() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -u | paste -sd'|'; }

status=0
echo
printf '%-7s %-10s %-10s %9s %9s %8s %7s %7s\n' build "sig REF" "sig NEW" "REF cpu s" "NEW cpu s" "NEW/REF" min max
for arch in "${archs[@]}"; do
  sr=$(one_signature "${sigs_ref[$arch]}")
  sn=$(one_signature "${sigs_new[$arch]}")
  list=$(tr ' ' '\n' <<<"${ratios[$arch]}" | sed '/^$/d')
  printf '%-7s %-10s %-10s %9.3f %9.3f %8.4f %7.4f %7.4f\n' "${arch_name[$arch]}" "${sr:-none}" "${sn:-none}" \
    "$(tr ' ' '\n' <<<"${cpu_ref[$arch]}" | sed '/^$/d' | median)" \
    "$(tr ' ' '\n' <<<"${cpu_new[$arch]}" | sed '/^$/d' | median)" \
    "$(median <<<"$list")" "$(sort -g <<<"$list" | head -1)" "$(sort -g <<<"$list" | tail -1)"
  if [[ -z $sr || $sr != "$sn" || $sr == *"|"* ]]; then
    status=1
  fi
done
echo "(cpu s: median processor time of one bench; NEW/REF: median over rounds of the processor-time ratio, below 1 is faster)"
(( status == 0 )) || echo "SIGNATURES DIFFER: the two sides do not search the same tree" >&2
exit "$status"
