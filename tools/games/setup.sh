#!/bin/sh
# Installs what the games harness needs when it is missing: node and npm, and
# the opponents stockfish, glaurung and toga2 (UCI engines from Debian).
set -e
need=""
command -v node >/dev/null 2>&1 || need="$need nodejs"
command -v npm >/dev/null 2>&1 || need="$need npm"
for engine in stockfish glaurung toga2; do
  [ -x "/usr/games/$engine" ] || command -v "$engine" >/dev/null 2>&1 || need="$need $engine"
done
[ -z "$need" ] && exit 0
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  echo "installing:$need"
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $need >/dev/null
else
  echo "missing packages:$need (install them with: sudo apt-get install$need)"; exit 1
fi
