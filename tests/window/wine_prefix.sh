#!/usr/bin/env bash
# The Wine prefix the Windows tests share: a fresh copy, in a temporary
# folder, of the prefix make test made once (scripts/wine_prefix.sh: the
# first start of Wine in a prefix takes several seconds), its path written
# to a file the tests read, and removed again at the end. Every run starts
# from the same prefix, whatever the last one installed into its copy.
#   wine_prefix.sh create MADE_PREFIX PATH_FILE
#   wine_prefix.sh remove PATH_FILE
set -euo pipefail
action=$1
export WINEDEBUG=-all

case "$action" in
  create)
    made=$2
    path_file=$3
    if [ ! -f "$made/system.reg" ]; then
      echo "no Wine prefix in '$made' (make test makes it with scripts/wine_prefix.sh)" >&2
      exit 1
    fi
    prefix=$(mktemp -d "${TMPDIR:-/tmp}/minehunt-wine.XXXXXX")
    cp -a "$made/." "$prefix/"
    echo "$prefix" > "$path_file"
    ;;
  remove)
    path_file=$2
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
