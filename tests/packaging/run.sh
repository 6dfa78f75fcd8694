#!/usr/bin/env bash
# The Debian packages of `make deb`, built into a scratch folder: the exact
# contents with owners and modes, the control fields, lintian without an
# error or a warning, and each package's program, unpacked and run: it
# answers "uci" and its bench gives the pinned signature.
#
#   run.sh    (uses build/ and build32/, which make builds)
set -u
cd "$(dirname "$0")/../.."
export LC_ALL=C

version=$(sed -n 's/^project(zelkor VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)-1
signature=$(tr -d ' \n' < tests/bench/signature)
. tests/support/checks.sh
make_scratch
same_list() {  # expected actual
  if [ "$1" = "$2" ]; then return 0; fi
  diff <(echo "$1") <(echo "$2") | sed 's/^/        /'
  return 1
}

if ! make --no-print-directory deb DEB_DIR="$work" > "$work/make.log" 2>&1; then
  tail -20 "$work/make.log"
  echo "FAILED  make deb"
  echo "package tests: 0 ok, 1 failing"
  exit 1
fi

want_contents="drwxr-xr-x root/root ./
drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/games/
-rwxr-xr-x root/root ./usr/games/zelkor
-rwxr-xr-x root/root ./usr/games/zelkor-uci
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/zelkor/
-rw-r--r-- root/root ./usr/share/doc/zelkor/DESIGN.md.gz
-rw-r--r-- root/root ./usr/share/doc/zelkor/README.md.gz
-rw-r--r-- root/root ./usr/share/doc/zelkor/changelog.Debian.gz
-rw-r--r-- root/root ./usr/share/doc/zelkor/copyright
-rw-r--r-- root/root ./usr/share/doc/zelkor/performance-log.md.gz
drwxr-xr-x root/root ./usr/share/lintian/
drwxr-xr-x root/root ./usr/share/lintian/overrides/
-rw-r--r-- root/root ./usr/share/lintian/overrides/zelkor
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man6/
lrwxrwxrwx root/root ./usr/share/man/man6/zelkor-uci.6.gz -> zelkor.6.gz
-rw-r--r-- root/root ./usr/share/man/man6/zelkor.6.gz"

for arch in amd64 i386; do
  deb=$work/zelkor_${version}_$arch.deb
  echo "== $(basename "$deb"): $(stat -c %s "$deb") bytes"
  check "$arch: the package is there" [ -f "$deb" ] || continue
  check "$arch: its contents, owners and modes" same_list "$want_contents" \
    "$(dpkg-deb -c "$deb" | awk '{ $3 = $4 = $5 = ""; print }' | sed 's/   */ /g' | sort -k3)"
  field() { dpkg-deb -f "$deb" "$1"; }
  check "$arch: package, version, architecture, section, priority" \
    same_list "zelkor $version $arch games optional" "$(field Package) $(field Version) $(field Architecture) $(field Section) $(field Priority)"
  check "$arch: depends on libc6, libgcc-s1 and libstdc++6 only, with versions" \
    eval '[[ "$(field Depends)" =~ ^libc6\ \(\>=\ [0-9.]+\),\ libgcc-s1\ \(\>=\ [0-9.]+\),\ libstdc\+\+6\ \(\>=\ [0-9.]+\)$ ]]'
  lintian --fail-on error,warning "$deb" > "$work/lintian.out" 2> "$work/lintian.err"
  status=$?
  sed 's/^/        lintian: /' "$work/lintian.out"
  check "$arch: lintian reports no error and no warning" eval '[ $status = 0 ] && ! grep -q "^[EW]:" "$work/lintian.out"'

  root=$work/root-$arch
  dpkg-deb -x "$deb" "$root"
  class=$(od -An -tx1 -j4 -N1 "$root/usr/games/zelkor" | tr -d ' ')
  check "$arch: the program is $([ $arch = amd64 ] && echo 64 || echo 32)-bit" [ "$class" = "$([ $arch = amd64 ] && echo 02 || echo 01)" ]
  check "$arch: /usr/games/zelkor answers uci" eval 'echo uci | "$root/usr/games/zelkor" | grep -qx uciok'
  check "$arch: /usr/games/zelkor-uci starts the standard mode" \
    eval 'echo quit | "$root/usr/games/zelkor-uci" | head -1 | grep -q "^Zelkor_j4_2_Beta_16_1_2011_JA by "'
  check "$arch: the bench of the stripped program gives $signature" \
    eval '"$root/usr/games/zelkor" bench | grep -qx "Nodes searched: $signature"'
  check "$arch: the manual page is the build's" \
    eval 'zcat "$root/usr/share/man/man6/zelkor.6.gz" | cmp -s - "$([ $arch = amd64 ] && echo build || echo build32)/zelkor.6"'
  check "$arch: a machine-readable copyright file, GPL-3+" \
    eval 'head -1 "$root/usr/share/doc/zelkor/copyright" | grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" &&
          grep -qx "License: GPL-3+" "$root/usr/share/doc/zelkor/copyright"'
  check "$arch: the changelog's entry is this version" \
    eval 'zcat "$root/usr/share/doc/zelkor/changelog.Debian.gz" | head -1 | grep -q "^zelkor ($version) "'
done

checks_summary "package tests"
