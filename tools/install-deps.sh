#!/bin/sh
# Installs the toolchain pieces that are missing: `install-deps.sh` for the
# two builds, `install-deps.sh deb` also for the Debian packages,
# `install-deps.sh test` also for the sanitizer and fuzzing builds, the format
# check, the games harness's own tests and the package and manual page checks.
set -e
need=""
probe=$(mktemp -d)
printf 'int main(){}\n' > "$probe/p.cpp"
if ! g++ -m32 "$probe/p.cpp" -o "$probe/p" 2>/dev/null; then need="$need g++-multilib"; fi
[ -f /usr/src/googletest/CMakeLists.txt ] || need="$need googletest"
command -v cmake >/dev/null 2>&1 || need="$need cmake"
if [ "${1:-}" = test ]; then
  printf '#include <cstdint>\n#include <cstddef>\nextern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n' > "$probe/f.cpp"
  if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/f.cpp" -o "$probe/f" 2>/dev/null; then
    need="$need clang libclang-rt-dev"
  fi
  if ! g++ -fsanitize=address,undefined "$probe/p.cpp" -o "$probe/p" 2>/dev/null; then need="$need libasan8 libubsan1"; fi
  if ! g++ -m32 -fsanitize=undefined "$probe/p.cpp" -o "$probe/p" 2>/dev/null; then need="$need lib32ubsan1"; fi
  command -v clang-format >/dev/null 2>&1 || need="$need clang-format"
  command -v npm >/dev/null 2>&1 || need="$need npm"
fi
# The packages (make deb) and their checks: dpkg-shlibdeps, lintian, and
# groff and man for the manual page.
if [ "${1:-}" = test ] || [ "${1:-}" = deb ]; then
  command -v dpkg-shlibdeps >/dev/null 2>&1 || need="$need dpkg-dev"
fi
if [ "${1:-}" = test ]; then
  command -v lintian >/dev/null 2>&1 || need="$need lintian"
  command -v groff >/dev/null 2>&1 || need="$need groff-base"
  command -v man >/dev/null 2>&1 || need="$need man-db"
fi
rm -rf "$probe"
[ -z "$need" ] && exit 0
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  echo "installing:$need"
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $need >/dev/null
else
  echo "missing packages:$need (install them with: sudo apt-get install$need)"; exit 1
fi
