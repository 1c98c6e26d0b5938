#!/usr/bin/env bash
# Checks the packages that make package left in the folder given (build/package): the same
# sources made again, in another folder and under another umask, must give the same bytes; then
# the package's own tests (debian/tests) run through autopkgtest against the package installed on
# this machine.
set -euo pipefail

top=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
first=$(realpath "${1:-$top/build/package}")
again="$first-again"

# Made again by a maker whose umask keeps every new file private.
(umask 077 && "$top/packaging/make-package.sh" "$again" >/dev/null)
# The log and the .buildinfo name the folder and the time of the build; everything else must match.
sums() { (cd "$1" && sha256sum -- *.deb *.dsc *.tar.*); }
if ! diff <(sums "$first") <(sums "$again") >&2; then
  echo "not reproducible: the packages above differ between $first and $again" >&2
  exit 1
fi
echo "reproducible: the same in two builds"
sums "$first"
rm -rf "$again"

# autopkgtest installs the packages and what their tests depend on (as root, or with sudo), and
# runs the tests from the source package's debian/tests on this machine: the game's and the
# world table's.
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" autopkgtest --no-built-binaries "$first"/quintar_*.deb "$first"/quintar-table_*.deb \
  "$first"/quintar_*.dsc -- null
