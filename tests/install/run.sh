#!/usr/bin/env bash
# `make install` and `make install32` into a scratch DESTDIR: the exact list
# of files with their modes, the installed programs running, the manual page
# rendering without a warning, and `make uninstall` leaving no file behind.
#
#   run.sh    (uses build/ and build32/, which make builds)
set -u
cd "$(dirname "$0")/../.."
export LC_ALL=C
umask 022

version=$(sed -n 's/^project(zelkor VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
. tests/support/checks.sh
make_scratch
dest=$work/dest
# The tree under DESTDIR: mode and path, and a link's target.
tree() { (cd "$1" && find . -mindepth 1 \( -type l -printf '%M %P -> %l\n' \) -o -printf '%M %P\n' | sort -k2); }
same_list() {  # expected actual
  if [ "$1" = "$2" ]; then return 0; fi
  diff <(echo "$1") <(echo "$2") | sed 's/^/        /'
  return 1
}
make_quiet() { make --no-print-directory "$@" > "$work/make.log" 2>&1 || { tail -20 "$work/make.log"; return 1; }; }

# The manual page as the build generates it: no groff warning, the version
# in its title line, and man renders it.
for build in build build32; do
  check "$build/zelkor.6: groff -man -ww -z is silent" \
    eval '[ -z "$(groff -man -ww -z "$build/zelkor.6" 2>&1)" ]'
done
check "the manual page carries version $version" grep -q "^\.TH ZELKOR 6 .*\"zelkor $version\"" build/zelkor.6
MANWIDTH=80 man -l build/zelkor.6 > "$work/man.txt" 2> "$work/man.err"
check "man -l renders it" eval 'grep -q "^NAME" "$work/man.txt" && grep -q "zelkor-uci" "$work/man.txt" && [ ! -s "$work/man.err" ]'

check "make install DESTDIR=... PREFIX=/usr/local (the default)" make_quiet install DESTDIR="$dest"
want64="drwxr-xr-x usr
drwxr-xr-x usr/local
drwxr-xr-x usr/local/games
-rwxr-xr-x usr/local/games/zelkor
-rwxr-xr-x usr/local/games/zelkor-uci
drwxr-xr-x usr/local/share
drwxr-xr-x usr/local/share/doc
drwxr-xr-x usr/local/share/doc/zelkor
-rw-r--r-- usr/local/share/doc/zelkor/DESIGN.md
-rw-r--r-- usr/local/share/doc/zelkor/README.md
-rw-r--r-- usr/local/share/doc/zelkor/performance-log.md
drwxr-xr-x usr/local/share/man
drwxr-xr-x usr/local/share/man/man6
lrwxrwxrwx usr/local/share/man/man6/zelkor-uci.6 -> zelkor.6
-rw-r--r-- usr/local/share/man/man6/zelkor.6"
check "the installed files and modes" same_list "$want64" "$(tree "$dest")"
games=$dest/usr/local/games
check "the installed zelkor answers uci" eval 'echo uci | "$games/zelkor" | grep -qx uciok'
check "the installed zelkor-uci starts the standard mode" \
  eval '[ "$(echo quit | "$games/zelkor-uci" | head -1)" = "Zelkor_j4_2_Beta_16_1_2011_JA by Pelloran Tamisk" ]'
check "the installed manual page is the build's" cmp -s build/zelkor.6 "$dest/usr/local/share/man/man6/zelkor.6"

check "make install32 DESTDIR=... beside it" make_quiet install32 DESTDIR="$dest"
want32=$(printf '%s\n' "$want64" \
  "-rwxr-xr-x usr/local/games/zelkor32" "-rwxr-xr-x usr/local/games/zelkor32-uci" \
  "lrwxrwxrwx usr/local/share/man/man6/zelkor32-uci.6 -> zelkor.6" "lrwxrwxrwx usr/local/share/man/man6/zelkor32.6 -> zelkor.6" |
  sort -k2)
check "the 32-bit programs under their own names" same_list "$want32" "$(tree "$dest")"
check "the installed zelkor32 is the 32-bit program" eval '[ "$(od -An -tx1 -j4 -N1 "$games/zelkor32" | tr -d " ")" = 01 ]'
check "the installed zelkor32-uci answers uci" eval 'echo uci | "$games/zelkor32-uci" | grep -qx uciok'

check "make uninstall DESTDIR=..." make_quiet uninstall DESTDIR="$dest"
check "no file is left, nor the doc folder" same_list "$(tree "$dest" | grep '^d' | grep -v 'share/doc/zelkor')" "$(tree "$dest")"

check "make install PREFIX=/usr: the programs in /usr/games" make_quiet install DESTDIR="$work/usr" PREFIX=/usr
check "    and the manual page in /usr/share/man/man6" \
  eval '[ -x "$work/usr/usr/games/zelkor" ] && [ -f "$work/usr/usr/share/man/man6/zelkor.6" ]'

checks_summary "install tests"
