#!/usr/bin/env bash
# Keeps a copy of the .deb scripts/package.sh made in the given build folder
# under a fixed name and unpacks it into a fresh folder for the other
# package tests. Nothing is installed on the system.
#   unpack.sh BUILD_FOLDER DEB_COPY ROOT_FOLDER
set -euo pipefail

build=$1
deb_copy=$2
root=$3

if ! command -v dpkg-deb >/dev/null 2>&1; then
  echo "unpack.sh: dpkg-deb is missing (scripts/setup.sh test installs it)" >&2
  exit 1
fi
debs=("$build"/minehunt_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "unpack.sh: no single .deb in '$build' (make test makes it with scripts/package.sh, given dpkg-dev)" >&2
  exit 1
fi
cp "${debs[0]}" "$deb_copy"
rm -rf "${root:?}"
mkdir -p "$root"
dpkg-deb -x "$deb_copy" "$root"
echo "unpack.sh: ${debs[0]} unpacked into $root"
