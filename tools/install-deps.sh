#!/bin/sh
# Installs the toolchain pieces that are missing: `install-deps.sh` for the
# two builds, `install-deps.sh deb` also for the Debian packages,
# `install-deps.sh test` also for the sanitizer and fuzzing builds, the format
# check, the games harness's own tests and the package and manual page checks,
# `install-deps.sh wasm` for the WebAssembly build (Debian's emscripten, which
# runs its tools with node and acorn), `install-deps.sh browser` for the
# browser tests (Debian's chromium), `install-deps.sh web` for the page (npm,
# and its node packages in web/ by npm ci from the lock file). Several may be
# given.
set -e
has() { case " $* " in *" $want "*) return 0 ;; esac; return 1; }
want=test; testing=$(has "$@" && echo 1 || true)
want=deb; deb=$(has "$@" && echo 1 || true)
want=wasm; wasm=$(has "$@" && echo 1 || true)
want=browser; browser=$(has "$@" && echo 1 || true)
want=web; web=$(has "$@" && echo 1 || true)
need=""
lean=""  # installed without their recommended packages (chromium's are a desktop's)
probe=$(mktemp -d)
printf 'int main(){}\n' > "$probe/p.cpp"
if ! g++ -m32 "$probe/p.cpp" -o "$probe/p" 2>/dev/null; then need="$need g++-multilib"; fi
[ -f /usr/src/googletest/CMakeLists.txt ] || need="$need googletest"
command -v cmake >/dev/null 2>&1 || need="$need cmake"
if [ -n "$testing" ]; then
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
if [ -n "$testing" ] || [ -n "$deb" ]; then
  command -v dpkg-shlibdeps >/dev/null 2>&1 || need="$need dpkg-dev"
fi
if [ -n "$testing" ]; then
  command -v lintian >/dev/null 2>&1 || need="$need lintian"
  command -v groff >/dev/null 2>&1 || need="$need groff-base"
  command -v man >/dev/null 2>&1 || need="$need man-db"
fi
if [ -n "$wasm" ]; then
  command -v emcc >/dev/null 2>&1 || lean="$lean emscripten"
  [ -f /usr/share/nodejs/acorn/package.json ] || lean="$lean node-acorn"
  command -v node >/dev/null 2>&1 || lean="$lean nodejs"
fi
if [ -n "$browser" ]; then
  command -v chromium >/dev/null 2>&1 || lean="$lean chromium"
  command -v npm >/dev/null 2>&1 || need="$need npm"
fi
if [ -n "$web" ]; then
  command -v npm >/dev/null 2>&1 || need="$need npm"
fi
rm -rf "$probe"
if [ -z "$need$lean" ]; then :
elif [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  echo "installing:$need$lean"
  apt-get update -qq
  [ -z "$need" ] || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $need >/dev/null
  [ -z "$lean" ] || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $lean >/dev/null
else
  echo "missing packages:$need$lean (install them with: sudo apt-get install$need$lean)"; exit 1
fi
# The page's node packages, again whenever the lock file is newer than them.
if [ -n "$web" ]; then
  dir=$(dirname "$0")/../web
  if [ ! -f "$dir/node_modules/.package-lock.json" ] || [ "$dir/package-lock.json" -nt "$dir/node_modules/.package-lock.json" ]; then
    (cd "$dir" && npm ci --silent --no-audit --no-fund)
  fi
fi
