#!/usr/bin/env bash
# Installs the Debian packages that building the game needs; each other target adds what it needs
# beyond that: "package" what dpkg-buildpackage needs to make the Debian packages,
# "package-check" what runs the package's own tests installed, "package-sid" what makes the sid
# chroot the source package is checked in, "web" the browser build's
# toolchain, "bench" the benchmark library and the window tests' X server, "fuzz" the fuzzers'
# compiler, and "test" everything the tests need, the browser its tests drive among it.
# Only missing packages are installed; the package lists are refreshed once, before the first install.
set -euo pipefail

# rsvg-convert draws the menu's icons from their picture at build time, and Python writes the
# window's icon from one of them into a header.
# The world table's server: HTTP, JSON, its two databases and libcrypto for its signatures.
build_packages=(cmake make g++ pkg-config libsdl2-dev libsdl2-gfx-dev libx11-dev librsvg2-bin
                python3 libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libpqxx-dev libssl-dev)
# The game's world table client: HTTP through libcurl.
build_packages+=(libcurl4-openssl-dev)
# The Debian packages, as debian/control's Build-Depends and dpkg-buildpackage need them
# (build-essential: every Debian build assumes it).
package_packages=(build-essential dpkg-dev debhelper)
# debian/tests run by autopkgtest against the installed package.
package_check_packages=(autopkgtest)
# The sid chroot that the source package is built and checked in.
package_sid_packages=(debootstrap)
# The phases' benchmark runs the game as the window tests do: their harness, X server and keys.
# wrk and PostgreSQL load the world table's server (make bench-table).
bench_packages=(libbenchmark-dev libgtest-dev xvfb xdotool wrk postgresql-15)
# libFuzzer comes with clang's run-time libraries (libclang-rt-dev: those of Debian's clang).
fuzz_packages=(clang libclang-rt-dev)
# The tests; lintian, blhc and hardening-check (devscripts), the validators of the desktop entry
# and the metadata, and man check the package; tmux is the light terminal the console is read
# back from, locales has the sources of the Latin-1 locale the charset tests make, and weston is
# the Wayland desktop that the game plays on in a window of the X server, alone or as an X
# program of xwayland there.
# The window's tests run under three window managers; xfwm4 reads its settings over D-Bus, in a
# session dbus-run-session (dbus-daemon) makes for it.
test_packages=(libgtest-dev libgmock-dev clang-format xvfb xdotool openbox xfwm4 fluxbox
               dbus-daemon weston xwayland lintian blhc devscripts desktop-file-utils appstream
               man-db tmux locales)
# nginx (with openssl for a certificate) parses the world table's proxy configuration; Caddy
# validates its own and runs it in front of a real table.
test_packages+=(nginx-light openssl caddy)
# The world table's tests run a PostgreSQL server of their own.
test_packages+=(postgresql-15)
# The three browser engines the browser tests play the page in: chromium, Firefox, and WebKitGTK
# (its MiniBrowser, driven by WebKitWebDriver).
browser_packages=(chromium firefox-esr webkit2gtk-driver)
# The browser's build: Debian's emscripten, node with npm for the page's npm packages (a
# machine whose node came with its own npm keeps it), and Python for make serve.
web_packages=(emscripten python3)
command -v npm >/dev/null || web_packages+=(nodejs npm)

wanted=("${build_packages[@]}")
case "${1:-build}" in
  build) ;;
  package) wanted+=("${package_packages[@]}") ;;
  package-check) wanted+=("${package_packages[@]}" "${package_check_packages[@]}") ;;
  package-sid) wanted+=("${package_packages[@]}" "${package_sid_packages[@]}") ;;
  web) wanted+=("${web_packages[@]}") ;;
  bench) wanted+=("${bench_packages[@]}") ;;
  fuzz) wanted+=("${fuzz_packages[@]}") ;;
  test)
    wanted+=("${package_packages[@]}" "${package_check_packages[@]}" "${test_packages[@]}"
             "${fuzz_packages[@]}" "${web_packages[@]}" "${browser_packages[@]}") ;;
  *) echo "usage: $0 [build|package|package-check|package-sid|web|bench|fuzz|test]" >&2; exit 2 ;;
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
# env, not a plain assignment: sudo leaves the caller's environment behind.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
