#!/usr/bin/env bash
# Builds the game's Debian package: the package preset's build (the X11 game
# with Debian's hardening flags, installed under /usr) in
# build/package, the .deb made from it by CPack (its dependencies worked out
# from the linked libraries), then lintian's report on it when lintian is
# installed.
#   scripts/package.sh                builds, packs and runs lintian
#   scripts/package.sh --no-lintian   leaves lintian out (make test runs it
#                                     as a test of its own)
# Prints the path of the .deb as its last line.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build/package
lintian=yes
[ "${1:-}" = --no-lintian ] && lintian=no
# Under make, the build shares make's job slots; alone, it takes every core.
jobs=(-j "$(nproc 2>/dev/null || echo 2)")
case " ${MAKEFLAGS:-} " in
  *jobserver*) jobs=() ;;
esac

for tool in cmake cpack dpkg-buildflags dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "package.sh: $tool is missing (scripts/setup.sh package installs it)" >&2
    exit 1
  fi
done

cd "$root"
cmake --preset package >/dev/null
cmake --build --preset package "${jobs[@]}"

rm -f "$build"/minehunt_*.deb
cpack --config "$build/CPackConfig.cmake" -B "$build" >/dev/null
debs=("$build"/minehunt_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "package.sh: CPack made no single .deb in $build" >&2
  exit 1
fi
deb=${debs[0]}

if [ "$lintian" = yes ] && command -v lintian >/dev/null 2>&1; then
  echo "package.sh: lintian $deb" >&2
  lintian --info --display-info --pedantic "$deb" >&2
fi
echo "$deb"
