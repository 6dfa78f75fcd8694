#!/usr/bin/env bash
# The deepening log "_TEST_DEEPENING.txt": in the default mode every "go"
# opens it in append mode in the working directory and writes nothing, so it
# appears empty after the first "go" and an existing one keeps its contents.
# The standard mode creates no file.
#
#   deepening_log.sh ENGINE
set -u
export LC_ALL=C

. "$(dirname "$0")/../support/checks.sh"
engine_argument "$@"
make_scratch

log=_TEST_DEEPENING.txt
search='uci\nposition startpos\ngo depth 2\ngo depth 1\n'

mkdir "$work/none"
(cd "$work/none" && printf 'uci\nisready\n' | "$engine" > /dev/null)
check "no go: no log file" [ ! -e "$work/none/$log" ]
(cd "$work/none" && printf "$search" | "$engine" > /dev/null)
check "after go: the log exists and is empty" eval '[ -f "$work/none/$log" ] && [ ! -s "$work/none/$log" ]'
check "nothing else is created" [ "$(ls -A "$work/none")" = "$log" ]

mkdir "$work/kept"
printf 'earlier contents\n' > "$work/kept/$log"
(cd "$work/kept" && printf "$search" | "$engine" > /dev/null)
check "an existing log keeps its contents" [ "$(cat "$work/kept/$log")" = "earlier contents" ]

# A log that cannot be opened changes nothing in the protocol.
mkdir "$work/blocked"
mkdir "$work/blocked/$log"
(cd "$work/blocked" && printf "$search" | "$engine" > "$work/blocked.out")
(cd "$work/none" && printf "$search" | "$engine" > "$work/free.out")
check "an unopenable log is ignored" \
  eval 'sed "s/ nps [0-9]*/ nps N/" "$work/blocked.out" | cmp -s - <(sed "s/ nps [0-9]*/ nps N/" "$work/free.out")'

# The standard mode leaves nothing in the folder it runs in.
mkdir "$work/standard"
(cd "$work/standard" && printf "$search" | "$engine" --standard-uci > /dev/null)
check "the standard mode creates no file" [ -z "$(ls -A "$work/standard")" ]

checks_summary "deepening log tests of $engine"
