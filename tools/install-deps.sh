#!/bin/sh
# Installs the toolchain pieces the build needs when they are missing.
set -e
need=""
printf 'int main(){}\n' > /tmp/zelkor-m32-probe.cpp
if ! g++ -m32 /tmp/zelkor-m32-probe.cpp -o /tmp/zelkor-m32-probe 2>/dev/null; then need="$need g++-multilib"; fi
[ -f /usr/src/googletest/CMakeLists.txt ] || need="$need googletest"
command -v cmake >/dev/null 2>&1 || need="$need cmake"
rm -f /tmp/zelkor-m32-probe /tmp/zelkor-m32-probe.cpp
[ -z "$need" ] && exit 0
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $need >/dev/null
else
  echo "missing packages:$need (install them with: sudo apt-get install$need)"; exit 1
fi
