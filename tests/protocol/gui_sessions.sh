#!/usr/bin/env bash
# Replays what the GUIs send (tests/protocol/gui/*.in) against one program, in
# the default mode and with --standard-uci, and checks what each GUI relies
# on: the checks are listed in gui_sessions.mjs. Closes with
# "gui sessions of ENGINE: N ok, M failing".
#
#   tests/protocol/gui_sessions.sh ENGINE [NAME...]
#
# Needs node and chess.js (tools/games/node_modules; installed with npm ci
# when missing).
set -u
here=$(cd "$(dirname "$0")" && pwd)
games=$here/../../tools/games
[ $# -ge 1 ] || { echo "usage: $0 ENGINE [NAME...]" >&2; exit 2; }
[ -x "$1" ] || { echo "no engine at $1" >&2; exit 2; }
command -v node >/dev/null 2>&1 || { echo "node is missing (tools/games/setup.sh installs it)" >&2; exit 2; }
if [ ! -d "$games/node_modules/chess.js" ]; then
  (cd "$games" && npm ci --silent) || { echo "npm ci in tools/games failed" >&2; exit 2; }
fi
exec node "$here/gui_sessions.mjs" "$@"
