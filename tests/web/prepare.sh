#!/usr/bin/env bash
# Gets the browser test ready: builds the page into a folder of the test
# build and installs the pinned playwright-core from npm beside it (again
# only when the lock file changed). Never downloads a browser.
#   tests/web/prepare.sh SITE_DIR DEPS_DIR
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
site=$1
deps=$2

"$here/../../scripts/web.sh" build "$site"

mkdir -p "$deps"
if [ ! -f "$deps/node_modules/playwright-core/package.json" ] || ! cmp -s "$here/package-lock.json" "$deps/installed-lock.json"; then
  cp "$here/package.json" "$here/package-lock.json" "$deps/"
  npm ci --prefix "$deps" --no-audit --no-fund --loglevel=error
  cp "$here/package-lock.json" "$deps/installed-lock.json"
fi
