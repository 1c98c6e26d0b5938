#!/usr/bin/env bash
# Installs the Debian packages that building the game needs; "package" adds what making its
# Debian package needs, "web" the browser build's toolchain, and "test" everything the tests need,
# the browser its tests drive among it.
# Only missing packages are installed; the package lists are refreshed once, before the first install.
set -euo pipefail

build_packages=(cmake make g++ pkg-config libsdl2-dev libsdl2-gfx-dev libx11-dev)
# The Debian package: dpkg-shlibdeps reads the libraries off the binary, which CPack finds by file.
package_packages=(dpkg-dev file)
# The tests; lintian, the validators of the desktop entry and the metadata, and man check the
# package.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev clang clang-format libclang-rt-14-dev
               xvfb xdotool openbox lintian desktop-file-utils appstream man-db)
# The browser's build: Debian's emscripten, node with npm for the page's npm packages (a
# machine whose node came with its own npm keeps it), and Python for make serve.
web_packages=(emscripten python3)
command -v npm >/dev/null || web_packages+=(nodejs npm)

wanted=("${build_packages[@]}")
case "${1:-build}" in
  build) ;;
  package) wanted+=("${package_packages[@]}") ;;
  web) wanted+=("${web_packages[@]}") ;;
  test) wanted+=("${package_packages[@]}" "${test_packages[@]}" "${web_packages[@]}" chromium) ;;
  *) echo "usage: $0 [build|package|web|test]" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
