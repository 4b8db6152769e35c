#!/usr/bin/env bash
# Builds the game's Debian package: a release build with Debian's hardening
# flags, the .deb made from it by CPack (its dependencies worked out from the
# linked libraries), then lintian's report on it when lintian is installed.
#   scripts/package.sh                 builds in build/package
#   scripts/package.sh BUILD_FOLDER    builds there instead
# Prints the path of the .deb as its last line.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/package}
jobs=$(nproc 2>/dev/null || echo 2)

for tool in cmake cpack dpkg-buildflags dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "package.sh: $tool is missing (scripts/setup.sh package installs it)" >&2
    exit 1
  fi
done

# The flags Debian builds its packages with, all hardening on. Paths of the
# source tree are mapped to "." so they stay out of the binary.
cd "$root"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxx_flags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
linker_flags=$(dpkg-buildflags --get LDFLAGS)

cmake -S "$root" -B "$build" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX=/usr \
  -DMINEHUNT_X11=ON \
  -DMINEHUNT_SDL=OFF \
  -DMINEHUNT_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$cxx_flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$linker_flags" >/dev/null
# The make that runs this passes its own settings down; this build has its own.
unset MAKEFLAGS MFLAGS MAKELEVEL
cmake --build "$build" -j "$jobs"

rm -f "$build"/minehunt_*.deb
cpack --config "$build/CPackConfig.cmake" -B "$build" >/dev/null
debs=("$build"/minehunt_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "package.sh: CPack made no single .deb in $build" >&2
  exit 1
fi
deb=${debs[0]}

if command -v lintian >/dev/null 2>&1; then
  echo "package.sh: lintian $deb" >&2
  lintian --info --display-info --pedantic "$deb" >&2
fi
echo "$deb"
