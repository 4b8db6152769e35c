#!/usr/bin/env bash
# Builds minehunt for the browser and serves it; the built folder can go
# as it is on any static web server.
#   scripts/web.sh build [DIR]  page, script and WebAssembly in DIR (build/web),
#                               objects in DIR-obj
#   scripts/web.sh serve [DIR]  serves DIR on 127.0.0.1:PORT (8000), prints where
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
action=${1:-build}
out=${2:-$root/build/web}

# The game and its platform layer, with the web host beneath them.
sources() {
  local folder
  for folder in app field play view devices platform hosts/web; do
    printf '%s\n' "$root"/src/"$folder"/*.cpp
  done
}

cxxflags=(-std=c++20 -Oz -fno-rtti -Wall -Wextra -Wpedantic -Wshadow -Werror -I"$root/src")
linkflags=(
  -Oz                       # smallest code: the game never needs more speed
  -sENVIRONMENT=web          # no code for Node.js or workers
  -sFILESYSTEM=0             # the program opens no files
  -sMODULARIZE=1 -sEXPORT_NAME=createMinehunt
  -sMALLOC=emmalloc          # one allocation in the whole run
  -sASYNCIFY                 # the game's waits yield to the page
  -sASYNCIFY_IMPORTS='["__asyncjs__web_wait_for_event"]'
  -sASYNCIFY_STACK_SIZE=16384
)

# An object is stale when it is missing, older than its source or one of
# the headers it included, or built with other flags.
stale() {
  local object=$1 source=$2 deps=${1%.o}.d file
  [ -f "$object" ] && [ -f "$deps" ] || return 0
  [ "$source" -nt "$object" ] && return 0
  for file in $(sed -e 's/^[^:]*://' -e 's/\\$//' "$deps"); do
    [ "$file" -nt "$object" ] && return 0
  done
  return 1
}

build() {
  if ! command -v em++ >/dev/null 2>&1; then
    echo "web.sh: em++ not found; scripts/setup.sh web installs Emscripten" >&2
    exit 1
  fi
  # Debian's Emscripten finds its JavaScript modules (acorn) only through NODE_PATH.
  export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
  local objects_dir="$out-obj" stamp flags_now
  mkdir -p "$out" "$objects_dir"
  stamp="$objects_dir/flags"
  flags_now="${cxxflags[*]}"
  if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$flags_now" ]; then
    rm -f "$objects_dir"/*.o "$objects_dir"/*.d
    printf '%s' "$flags_now" >"$stamp"
  fi

  local jobs pids=() objects=() source object name pid
  jobs=$(nproc 2>/dev/null || echo 2)
  while IFS= read -r source; do
    name=${source#"$root/src/"}
    object="$objects_dir/${name//\//_}"
    object=${object%.cpp}.o
    objects+=("$object")
    if stale "$object" "$source"; then
      while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n || true
      done
      em++ "${cxxflags[@]}" -MMD -MP -c "$source" -o "$object" &
      pids+=($!)
    fi
  done < <(sources)
  local failed=0
  for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
  done
  if [ "$failed" -ne 0 ]; then
    echo "web.sh: compiling failed" >&2
    exit 1
  fi

  local program="$out/minehunt.js" relink=0
  [ -f "$program" ] && [ -f "$out/minehunt.wasm" ] || relink=1
  for object in "${objects[@]}" "${BASH_SOURCE[0]}"; do
    [ "$object" -nt "$program" ] && relink=1
  done
  if [ "$relink" -ne 0 ]; then
    em++ "${objects[@]}" "${linkflags[@]}" -o "$program"
  fi
  cp "$root"/web/index.html "$root"/web/page.js "$root"/web/page.css "$out"/
  echo "web.sh: built $out (index.html, minehunt.js, minehunt.wasm)"
}

serve() {
  local port=${PORT:-8000}
  if [ ! -f "$out/index.html" ]; then
    echo "web.sh: nothing built in $out; run scripts/web.sh build first" >&2
    exit 1
  fi
  echo "web.sh: serving minehunt at http://127.0.0.1:$port/ (Ctrl+C stops)"
  exec python3 -m http.server --bind 127.0.0.1 --directory "$out" "$port"
}

case "$action" in
  build) build ;;
  serve) serve ;;
  *) echo "web.sh: unknown action '$action' (build or serve)" >&2; exit 2 ;;
esac
