#!/usr/bin/env bash
# Writes what packaging/maintainers.conf holds into every file of the source package that needs
# it: debian/control (Maintainer, Homepage), the changelog's first entry (its maintainer, and the
# ITP bug it closes), debian/copyright, debian/upstream/metadata, debian/watch and README's clone
# address. With --check it changes nothing and fails, naming the files, where one differs.
set -euo pipefail

top=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
value() { sed -n "s/^$1=//p" "$top/packaging/maintainers.conf"; }
maintainer=$(value maintainer)
homepage=$(value homepage)
repository=$(value repository)
itp_bug=$(value itp_bug)
address=${maintainer##*<}
address=${address%>}

# Each file as it must be, into the folder given.
write() {
  local into=$1
  mkdir -p "$into/debian/upstream"
  MAINTAINER=$maintainer HOMEPAGE=$homepage perl -pe '
    s/^Maintainer: .*/Maintainer: $ENV{MAINTAINER}/;
    s/^Homepage: .*/Homepage: $ENV{HOMEPAGE}/;' "$top/debian/control" >"$into/debian/control"
  # The first entry only: its closing line names the ITP bug, its trailer the maintainer.
  MAINTAINER=$maintainer ITP=$itp_bug perl -pe '
    BEGIN { $entry = 0 }
    $entry++ if /^\S/;
    if ($entry == 1) {
      s/^  \* Initial release\..*/"  * Initial release." . ($ENV{ITP} ne "" ? " (Closes: #$ENV{ITP})" : "")/e;
      s/^ -- .*?>  / -- $ENV{MAINTAINER}  /;
    }' "$top/debian/changelog" >"$into/debian/changelog"
  MAINTAINER=$maintainer perl -pe 's/^Upstream-Contact: .*/Upstream-Contact: $ENV{MAINTAINER}/' \
    "$top/debian/copyright" >"$into/debian/copyright"
  cat >"$into/debian/upstream/metadata" <<METADATA
Name: QUINTAR
Contact: $maintainer
Bug-Submit: mailto:$address
Repository: $repository
METADATA
  cat >"$into/debian/watch" <<WATCH
# The upstream releases are the public repository's tags (v1.0); uscan makes the tarball from one.
version=4
opts="mode=git, pgpmode=none" \\
  $repository \\
  refs/tags/v([\\d.]+)
WATCH
  REPOSITORY=$repository perl -pe 's{^git clone \S+ && cd quintar$}{git clone $ENV{REPOSITORY} && cd quintar}' \
    "$top/README.md" >"$into/README.md"
}

files=(debian/control debian/changelog debian/copyright debian/upstream/metadata debian/watch README.md)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
write "$scratch"
if [ "${1:-}" = --check ]; then
  differ=0
  for file in "${files[@]}"; do
    if ! cmp -s "$top/$file" "$scratch/$file"; then
      echo "$file differs from what packaging/maintainers.conf gives (packaging/fill-in.sh):" >&2
      diff -u "$top/$file" "$scratch/$file" >&2 || true
      differ=1
    fi
  done
  exit "$differ"
fi
for file in "${files[@]}"; do cp "$scratch/$file" "$top/$file"; done
