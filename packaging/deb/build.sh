#!/usr/bin/env bash
# Builds the Debian package of one build of the engine from a staged tree,
# in the layout of Debian's own chess engine packages:
#   /usr/games/zelkor, /usr/games/zelkor-uci
#   /usr/share/man/man6/zelkor.6.gz (zelkor-uci.6.gz a link to it)
#   /usr/share/doc/zelkor/{copyright,changelog.Debian.gz,README.md.gz,DESIGN.md.gz,performance-log.md.gz}
#   /usr/share/lintian/overrides/zelkor (the warnings it answers, and why)
# The dependencies are computed by dpkg-shlibdeps. For the 32-bit program on
# an x86-64 machine it finds the multilib packages (libc6-i386,
# lib32stdc++6, lib32gcc-s1), built from the same sources with the same
# symbol versions as the i386 packages, and their names are mapped to those.
#
#   build.sh BUILD_DIR ARCH VERSION OUT_DIR    (ARCH: amd64 or i386)
# Writes OUT_DIR/zelkor_VERSION_ARCH.deb and prints its path.
set -euo pipefail
umask 022
export LC_ALL=C

[ $# -eq 4 ] || { echo "usage: $0 BUILD_DIR ARCH VERSION OUT_DIR" >&2; exit 2; }
build=$1 arch=$2 version=$3 out=$4
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
case $arch in amd64 | i386) ;; *) echo "unknown architecture: $arch" >&2; exit 2 ;; esac
for f in zelkor zelkor-uci zelkor.6; do
  [ -f "$build/$f" ] || { echo "missing $build/$f (make builds it)" >&2; exit 2; }
done

mkdir -p "$out"
out=$(cd "$out" && pwd)
# dpkg-shlibdeps expects the package's files in debian/PACKAGE of a folder
# with a debian/control.
work=$out/stage-$arch
rm -rf "$work"
stage=$work/debian/zelkor
mkdir -p "$work/debian"
printf 'Source: zelkor\n\nPackage: zelkor\nArchitecture: %s\n' "$arch" > "$work/debian/control"
install -d -m 0755 "$stage/DEBIAN" "$stage/usr/games" "$stage/usr/share/man/man6" "$stage/usr/share/doc/zelkor" \
  "$stage/usr/share/lintian/overrides"

# The programs, stripped as Debian's packaging tools strip them.
for program in zelkor zelkor-uci; do
  install -m 0755 "$build/$program" "$stage/usr/games/$program"
  strip --strip-unneeded --remove-section=.comment --remove-section=.note "$stage/usr/games/$program"
done
gzip -9n < "$build/zelkor.6" > "$stage/usr/share/man/man6/zelkor.6.gz"
ln -s zelkor.6.gz "$stage/usr/share/man/man6/zelkor-uci.6.gz"
doc=$stage/usr/share/doc/zelkor
install -m 0644 "$here/copyright" "$doc/copyright"
sed "s/@VERSION@/$version/" "$here/changelog.in" | gzip -9n > "$doc/changelog.Debian.gz"
gzip -9n < "$root/README.md" > "$doc/README.md.gz"
gzip -9n < "$root/docs/DESIGN.md" > "$doc/DESIGN.md.gz"
gzip -9n < "$root/docs/performance-log.md" > "$doc/performance-log.md.gz"
chmod 0644 "$stage"/usr/share/man/man6/zelkor.6.gz "$doc"/*.gz
install -m 0644 "$here/lintian-overrides" "$stage/usr/share/lintian/overrides/zelkor"

depends=$(cd "$work" && dpkg-shlibdeps -O debian/zelkor/usr/games/zelkor debian/zelkor/usr/games/zelkor-uci |
  sed -n 's/^shlibs:Depends=//p')
depends=$(sed 's/, /\n/g' <<< "$depends" | sed 's/^libc6-i386 /libc6 /; s/^lib32stdc++6 /libstdc++6 /; s/^lib32gcc-s1 /libgcc-s1 /' |
  sort | paste -sd, | sed 's/,/, /g')
case $depends in *lib32* | *-i386* | "") echo "unexpected dependencies: '$depends'" >&2; exit 1 ;; esac

# Installed-Size as dpkg-gencontrol counts it: KiB per file, rounded up,
# and one for each directory and link.
size=$(cd "$stage" && find . -path ./DEBIAN -prune -o \( -type f -printf '%s\n' \) -o \( ! -name . -printf '1024\n' \) |
  awk '{ total += int(($1 + 1023) / 1024) } END { print total }')
sed "s/@VERSION@/$version/; s/@ARCH@/$arch/; s/@INSTALLED_SIZE@/$size/; s/@DEPENDS@/$depends/" \
  "$here/control.in" > "$stage/DEBIAN/control"
(cd "$stage" && find usr -type f -printf '%P\n' | sort | sed 's|^|usr/|' | xargs md5sum) > "$stage/DEBIAN/md5sums"
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"

deb=$out/zelkor_${version}_$arch.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" > /dev/null
rm -rf "$work"
echo "$deb"
