#!/usr/bin/env bash
# Makes the Debian packages of the sources at hand in the way a Debian builder makes them from a
# clean clone: the upstream tarball from the files git does not ignore (as they are in the working
# tree, debian/ left out), unpacked into a fresh folder with debian/ beside it, then
# `dpkg-buildpackage -us -uc`. Everything it leaves (.orig.tar.gz, .dsc, .debian.tar.xz, the .deb
# and its -dbgsym, .buildinfo, .changes and the build's log) goes into the folder given, by default
# build/package. The time stamps inside are the last commit's, so that the same sources make the
# same packages.
set -euo pipefail

top=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
out=$(realpath -m "${1:-$top/build/package}")
version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
upstream=${version%-*}
SOURCE_DATE_EPOCH=$(git -C "$top" log -1 --format=%ct)
export SOURCE_DATE_EPOCH
# The packages' modes are the sources' and never the maker's umask: everyone may read, only the
# owner may write.
umask 022

rm -rf "$out"
mkdir -p "$out/source"
# Files in a fixed order, owner and time, and gzip without a name or time: the same tarball from
# the same files, whatever modes the working tree's umask gave them (an executable stays one).
# Files git would not ignore, new ones too, as they are in the working tree; a tracked file
# deleted there is left out.
tree() {
  git -C "$top" ls-files -z --cached --others --exclude-standard "$@" |
    tar -C "$top" --null --files-from=- --ignore-failed-read --sort=name --owner=0 --group=0 \
        --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" --mode=u+rw,go=u-w \
        --transform="s,^,quintar-$upstream/," -cf -
}
tree -- . ':!:debian' | gzip -9n >"$out/source/quintar_$upstream.orig.tar.gz"
tar -C "$out/source" -xzf "$out/source/quintar_$upstream.orig.tar.gz"
tree debian | tar -C "$out/source" -xf -

log="$out/quintar_${version}_$(dpkg --print-architecture).build"
# The log opens with the build's options as a build daemon's does: blhc reads the number of
# jobs there to know how far apart a parallel build prints an object's name and its command.
{
  echo "DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-}"
  cd "$out/source/quintar-$upstream" && dpkg-buildpackage -us -uc
} 2>&1 | tee "$log"
find "$out/source" -maxdepth 1 -type f -exec mv -t "$out" {} +
rm -rf "$out/source"
