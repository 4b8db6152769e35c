#!/usr/bin/env bash
# The Wine prefix the Windows tests share: made once in a temporary folder at
# the start of a test run (the first start of Wine takes several seconds),
# its path written to a file the tests read, and removed again at the end.
#   wine_prefix.sh create PATH_FILE
#   wine_prefix.sh remove PATH_FILE
set -euo pipefail
action=$1
path_file=$2
export WINEDEBUG=-all
# No Mono or Gecko: nothing here runs .NET or HTML, and their installers
# would ask for downloads.
export WINEDLLOVERRIDES="mscoree,mshtml="

case "$action" in
  create)
    prefix=$(mktemp -d "${TMPDIR:-/tmp}/minehunt-wine.XXXXXX")
    export WINEPREFIX=$prefix
    # No display: wineboot needs none, and no window should appear anywhere.
    unset DISPLAY WAYLAND_DISPLAY
    wineboot --init >/dev/null 2>&1
    wineserver --wait
    test -f "$prefix/system.reg" || { echo "wineboot made no prefix in $prefix" >&2; exit 1; }
    echo "$prefix" > "$path_file"
    ;;
  remove)
    test -f "$path_file" || exit 0
    prefix=$(cat "$path_file")
    case "$prefix" in
      */minehunt-wine.*) ;;
      *) echo "not a prefix of ours: $prefix" >&2; exit 1 ;;
    esac
    WINEPREFIX=$prefix wineserver --kill >/dev/null 2>&1 || true
    rm -rf "$prefix" "$path_file"
    ;;
  *) echo "wine_prefix.sh: create or remove" >&2; exit 2 ;;
esac
