#!/usr/bin/env bash
# Builds the source package of the commit checked out in Debian unstable (sid), as a sponsor
# checks an upload there, and runs sid's lintian on the result: a minimal sid chroot, made once
# by debootstrap and kept (QUINTAR_SID_CHROOT, by default /var/tmp/quintar-sid), brought up to
# date with the Build-Depends installed, then `dpkg-buildpackage` as a plain user without
# network. It fails on any error or warning of lintian but the one that waits on a person
# (initial-upload-closes-no-bugs while packaging/maintainers.conf names no ITP bug). What it
# leaves (the packages, the build's log, lintian's report) goes into the folder given, by default
# build/package-sid. Needs root and the network (for debootstrap and apt only).
set -euo pipefail

top=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
out=$(realpath -m "${1:-$top/build/package-sid}")
root=${QUINTAR_SID_CHROOT:-/var/tmp/quintar-sid}
mirror=${QUINTAR_SID_MIRROR:-http://deb.debian.org/debian}
jobs=${JOBS:-$(nproc)}

if [ "$(id -u)" -ne 0 ]; then
  echo "$0: debootstrap and chroot need root: run it as root or with sudo" >&2
  exit 2
fi

case "$root" in
  /*/*) ;;
  *) echo "$0: QUINTAR_SID_CHROOT must be a folder of its own, not $root" >&2; exit 2 ;;
esac

# A command in the chroot, with /proc and /dev mounted in a mount namespace of its own: the
# mounts end with the command, whatever way it ends, and the host's mounts never see them.
# --offline runs it in a network namespace of its own too, which has no network.
in_sid() {
  local offline=()
  if [ "$1" = --offline ]; then
    offline=(--net)
    shift
  fi
  unshare --mount --propagation private "${offline[@]}" --fork -- sh -c '
    root=$1
    shift
    mount -t proc proc "$root/proc" && mount --bind /dev "$root/dev" && exec chroot "$root" "$@"
  ' sh "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}

if [ ! -e "$root/.quintar-ready" ]; then
  rm -rf "$root"
  debootstrap --variant=minbase sid "$root" "$mirror"
  # Signatures are checked as always; a release file's date may be older than its "valid
  # until" allows where the mirror is a snapshot, which a throwaway builder may use.
  echo 'Acquire::Check-Valid-Until "false";' >"$root/etc/apt/apt.conf.d/90quintar-snapshot"
  in_sid useradd --create-home builder
  touch "$root/.quintar-ready"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
in_sid apt-get update -q
in_sid apt-get dist-upgrade -y -q --no-install-recommends
in_sid apt-get install -y -q --no-install-recommends build-essential debhelper lintian

# The source package a sponsor gets, unpacked in the chroot; apt installs what it Build-Depends on.
work=/home/builder/quintar
rm -rf "${root:?}$work" "$out"
mkdir -p "$out"
"$top/packaging/make-package.sh" --source-only "$root$work"
in_sid chown -R builder: "$work"
in_sid sh -c "apt-get build-dep -y -q --no-install-recommends $work/quintar_*.dsc"

# The build as a build daemon runs it: a plain user, no network. Then lintian as a sponsor runs
# it: every tag, the pedantic and experimental ones among them.
version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
log="$out/quintar_${version}_$(dpkg --print-architecture).build"
in_sid lintian --version | tee "$out/lintian-version"
if ! in_sid --offline su builder -c "cd $work && dpkg-source -x quintar_*.dsc source &&
       cd source && DEB_BUILD_OPTIONS=parallel=$jobs dpkg-buildpackage -us -uc" >"$log" 2>&1; then
  # The compiler's errors first, where there are any: a parallel build's last lines are make's.
  grep -E -m 20 -A 3 ': (fatal )?error: ' "$log" >&2 || tail -n 40 "$log" >&2
  echo "$0: the build in sid failed; its log: $log" >&2
  exit 1
fi
in_sid su builder -c "cd $work && lintian --display-info --display-experimental --pedantic quintar_*.changes" \
  >"$out/lintian.txt" 2>&1 || true
find "$root$work" -maxdepth 1 -type f -exec cp -t "$out" {} +
cat "$out/lintian.txt"

allowed='^$'
if [ -z "$(sed -n 's/^itp_bug=//p' "$top/packaging/maintainers.conf")" ]; then
  allowed='^W: [^ ]+: initial-upload-closes-no-bugs '
fi
if grep -E '^[EW]: ' "$out/lintian.txt" | grep -Ev "$allowed" >&2; then
  echo "$0: sid's lintian finds the errors or warnings above ($out/lintian.txt)" >&2
  exit 1
fi
echo "sid: built, and its lintian finds no error and no warning"
