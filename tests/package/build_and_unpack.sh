#!/usr/bin/env bash
# Makes the .deb with scripts/package.sh in the given build folder, keeps a
# copy under a fixed name and unpacks it into a fresh folder for the other
# package tests. Nothing is installed on the system.
#   build_and_unpack.sh PACKAGE_SH BUILD_FOLDER DEB_COPY ROOT_FOLDER
set -euo pipefail

package_sh=$1
build=$2
deb_copy=$3
root=$4

for tool in dpkg-deb lintian; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "build_and_unpack.sh: $tool is missing (scripts/setup.sh test installs it)" >&2
    exit 1
  fi
done

deb=$(bash "$package_sh" "$build" | tail -n 1)
cp "$deb" "$deb_copy"
rm -rf "${root:?}"
mkdir -p "$root"
dpkg-deb -x "$deb_copy" "$root"
echo "build_and_unpack.sh: $deb unpacked into $root"
