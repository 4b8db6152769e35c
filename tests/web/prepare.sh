#!/usr/bin/env bash
# Gets the browser test ready: builds the page with the web preset into
# folders of the test build (the build in BUILD_DIR, the page in SITE_DIR)
# and installs the pinned drivers from npm beside it, playwright-core and
# puppeteer-core (again only when the lock file changed). Never downloads a
# browser: the tests use Debian's.
#   tests/web/prepare.sh BUILD_DIR SITE_DIR DEPS_DIR
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$1
site=$2
deps=$3

# The make that may have started the tests passes its own settings down;
# this build has its own.
unset MAKEFLAGS MFLAGS MAKELEVEL
cd "$here/../.."
if [ ! -f "$build/CMakeCache.txt" ]; then
  emcmake cmake --preset web -B "$build" -DMINEHUNT_WEB_SITE="$site" >/dev/null
fi
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)"

mkdir -p "$deps"
if [ ! -f "$deps/node_modules/playwright-core/package.json" ] || [ ! -f "$deps/node_modules/puppeteer-core/package.json" ] || ! cmp -s "$here/package-lock.json" "$deps/installed-lock.json"; then
  cp "$here/package.json" "$here/package-lock.json" "$deps/"
  npm ci --prefix "$deps" --no-audit --no-fund --loglevel=error
  cp "$here/package-lock.json" "$deps/installed-lock.json"
fi
