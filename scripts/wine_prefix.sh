#!/usr/bin/env bash
# Makes the Wine prefix the Windows tests start from, once: the first start
# of Wine in a prefix takes several seconds. Made again when Wine's version
# is not the one that made it. make test runs it before the tests, which
# play in a fresh copy of it (tests/win32/wine_prefix.sh).
#   scripts/wine_prefix.sh FOLDER
set -euo pipefail

prefix=$1
export WINEDEBUG=-all
# No Mono or Gecko: nothing here runs .NET or HTML, and their installers
# would ask for downloads. No menu entries written into the home folder, and
# no HID or USB bus drivers (why: use_the_wine_prefix in
# tests/window/window_desktop.cpp).
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winebus.sys,wineusb.sys=d"

version=$(wine --version)
if [ -f "$prefix/system.reg" ] && [ "$(cat "$prefix/made-by" 2>/dev/null)" = "$version" ]; then
  exit 0
fi
rm -rf "$prefix"
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
export WINEPREFIX=$prefix
# No display: wineboot needs none, and no window should appear anywhere.
unset DISPLAY WAYLAND_DISPLAY
wineboot --init >/dev/null 2>&1
wineserver --wait
test -f "$prefix/system.reg" || { echo "wine_prefix.sh: wineboot made no prefix in $prefix" >&2; exit 1; }
echo "$version" >"$prefix/made-by"
