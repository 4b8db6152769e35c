#!/usr/bin/env bash
# Installs what building, running or testing minehunt needs and the machine
# lacks. On Debian and Ubuntu it uses apt-get (through sudo when not root);
# elsewhere it names the packages to install and leaves it to you.
#   scripts/setup.sh run      the game and its tools: compiler, CMake, SDL2,
#                             libX11 with libX11-xcb, libxcb, libXrender, libXext and
#                             libXinerama, libpng
#   scripts/setup.sh test     everything the tests use: GoogleTest, Xvfb, Xephyr, XTest,
#                             openbox and icewm (window managers for the desktop suite),
#                             xrandr and setxkbmap (screens that resize, keyboard layouts),
#                             weston and libweston (Wayland desktops for the SDL host),
#                             xdotool, the browser build and its three browsers, the
#                             packaging checkers, the cross compiler, wixl and
#                             Wine for the Windows exe and its installer
#   scripts/setup.sh bench    Google Benchmark, Xvfb, the peer games and the
#                             browser build with its browser
#   scripts/setup.sh fuzz     clang with libFuzzer
#   scripts/setup.sh web      the browser build
#   scripts/setup.sh package  the .deb tools and checkers
#   scripts/setup.sh windows  the MinGW-w64 cross compiler for minehunt.exe and
#                             wixl for its installer
set -euo pipefail

want=${1:-run}
packages=(g++ make cmake pkg-config libsdl2-dev libx11-dev libx11-xcb-dev libxcb1-dev libxrender-dev libxext-dev libxinerama-dev libpng-dev)
web=(emscripten chromium)
# The browser tests play the page in WebKitGTK too (WebKitWebDriver drives a
# bare WebKitGTK window, on Python's GObject bindings, under Xvfb), and in
# Firefox where the system has Debian's ESR build.
browsers=(webkit2gtk-driver python3-gi gir1.2-webkit2-4.1)
if command -v apt-cache >/dev/null 2>&1 && apt-cache show firefox-esr >/dev/null 2>&1; then
  browsers+=(firefox-esr)
fi
# The browser test runs on Node.js with npm; a machine that has them from
# elsewhere keeps its own (Debian's npm would conflict with it).
command -v npm >/dev/null 2>&1 || web+=(nodejs npm)
# devscripts brings hardening-check, which the package test reads the binary with.
package=(dpkg-dev file lintian desktop-file-utils appstream devscripts)
# minehunt.exe: the cross compiler with POSIX threads (its libstdc++ links
# statically), wixl for its installer (msitools' msiinfo to read one), and
# Wine to run the exe in the tests.
windows=(g++-mingw-w64-x86-64-posix wixl msitools)
wine=(wine wine64)
case "$want" in
  run) ;;
  test) packages+=(libgtest-dev libgmock-dev libxtst-dev libxfixes-dev xvfb xserver-xephyr xdotool openbox icewm x11-utils x11-xserver-utils x11-xkb-utils weston libweston-10-dev "${web[@]}" "${browsers[@]}" "${package[@]}" "${windows[@]}" "${wine[@]}") ;;
  bench) packages+=(libbenchmark-dev libxtst-dev xvfb xdotool x11-utils sgt-puzzles gnome-mines "${web[@]}") ;;
  fuzz) packages+=(clang libclang-rt-dev) ;;
  web) packages+=("${web[@]}") ;;
  package) packages+=("${package[@]}") ;;
  windows) packages+=("${windows[@]}") ;;
  *) echo "setup.sh: unknown target '$want' (run, test, bench, fuzz, web, package or windows)" >&2; exit 2 ;;
esac

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  echo "setup.sh: not a Debian or Ubuntu system; make sure these (or your system's" >&2
  echo "  equivalents, see the README) are installed: ${packages[*]}" >&2
  exit 0
fi

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup.sh: installing ${missing[*]}" >&2
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "setup.sh: need root to install: ${missing[*]}" >&2
    exit 1
  fi
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
