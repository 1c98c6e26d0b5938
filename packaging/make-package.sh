#!/usr/bin/env bash
# Makes the Debian packages of a commit in the way a Debian builder makes them from a clean clone:
# the upstream tarball of the commit's files (debian/ left out), unpacked into a fresh folder with
# the commit's debian/ beside it, then `dpkg-buildpackage -us -uc`. The commit is the one checked
# out, or the one QUINTAR_PACKAGE_COMMIT names (a release's tag: QUINTAR_PACKAGE_COMMIT=v1.0);
# never the working tree, whose changes not yet committed and files not yet added stay out.
# Everything it leaves (.orig.tar.gz, .dsc, .debian.tar.xz, the .deb and its -dbgsym,
# .buildinfo, .changes and the build's log) goes into the folder given, by default
# build/package. The time stamps inside are the commit's, so that the same commit makes the
# same packages. With --source-only it leaves the source package alone (.orig.tar.gz, .dsc,
# .debian.tar.xz), for another system to build (packaging/check-in-sid.sh).
set -euo pipefail

source_only=false
if [ "${1:-}" = --source-only ]; then
  source_only=true
  shift
fi
top=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
out=$(realpath -m "${1:-$top/build/package}")
commit=$(git -C "$top" rev-parse --verify "${QUINTAR_PACKAGE_COMMIT:-HEAD}^{commit}")
if [ -z "${QUINTAR_PACKAGE_COMMIT:-}" ] && [ -n "$(git -C "$top" status --porcelain)" ]; then
  echo "make package: the packages are made of commit ${commit:0:12}; what is not committed is not in them" >&2
fi
version=$(git -C "$top" show "$commit:debian/changelog" | dpkg-parsechangelog -l - -S Version)
upstream=${version%-*}
SOURCE_DATE_EPOCH=$(git -C "$top" log -1 --format=%ct "$commit")
export SOURCE_DATE_EPOCH
# The packages' modes are the sources' and never the maker's umask: everyone may read, only the
# owner may write.
umask 022

rm -rf "$out"
mkdir -p "$out/source"
# git's own archive: its files in a fixed order, owned by root, dated by the commit, an
# executable still one; gzip without a name or time.
archive() {
  git -C "$top" -c tar.umask=0022 archive --format=tar --prefix="quintar-$upstream/" "$commit" "$@"
}
archive -- . ':!debian' | gzip -9n >"$out/source/quintar_$upstream.orig.tar.gz"
tar -C "$out/source" -xzf "$out/source/quintar_$upstream.orig.tar.gz"
archive -- debian | tar -C "$out/source" -xf -

if $source_only; then
  (cd "$out/source" && dpkg-source --build "quintar-$upstream" >/dev/null)
else
  log="$out/quintar_${version}_$(dpkg --print-architecture).build"
  # The log opens with the build's options as a build daemon's does: blhc reads the number of
  # jobs there to know how far apart a parallel build prints an object's name and its command.
  {
    echo "DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-}"
    cd "$out/source/quintar-$upstream" && dpkg-buildpackage -us -uc
  } 2>&1 | tee "$log"
fi
find "$out/source" -maxdepth 1 -type f -exec mv -t "$out" {} +
rm -rf "$out/source"
