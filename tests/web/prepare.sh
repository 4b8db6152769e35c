#!/usr/bin/env bash
# Installs the pinned node modules the browser tests run on (playwright-core
# and puppeteer-core, from package-lock.json) into DEPS_DIR/node_modules,
# again only when the lock file changed. Never downloads a browser. make test
# runs it before the tests.
#   tests/web/prepare.sh DEPS_DIR
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
deps=$1

mkdir -p "$deps"
if [ ! -f "$deps/node_modules/playwright-core/package.json" ] || [ ! -f "$deps/node_modules/puppeteer-core/package.json" ] || ! cmp -s "$here/package-lock.json" "$deps/installed-lock.json"; then
  cp "$here/package.json" "$here/package-lock.json" "$deps/"
  npm ci --prefix "$deps" --no-audit --no-fund --loglevel=error
  cp "$here/package-lock.json" "$deps/installed-lock.json"
fi
