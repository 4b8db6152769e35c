#!/usr/bin/env bash
# Installs the package's release build the way make install does (cmake
# --install with a prefix) and checks that the game lands where its users
# find it: bin/ under a user's own prefix, games/ under /usr and /usr/local,
# GAMES_DIR's folder when that is set; that the desktop entry names it by
# that path (whatever DESTDIR staged it), and that nothing only the .deb
# wants (lintian's overrides) is installed. The user's install is kept for
# the window test, which plays it; its desktop entry must start the game
# from a PATH without the game's folder, as root's is, and its manual page
# be found with PATH as such a user has it.
#   install_prefix.sh BUILD_FOLDER USER_PREFIX
set -euo pipefail

build=$1
user_prefix=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for tool in cmake desktop-file-validate man gio; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "install_prefix.sh: $tool is missing (scripts/setup.sh test installs it)" >&2
    exit 1
  fi
done

# expect_launch ENTRY WHAT: GLib's launcher (gio launch) starts the entry
# with PATH=/usr/bin:/bin and no display; the game it starts must say it
# finds no mouse (nothing else could start without a display), within a few
# seconds of gio's return.
expect_launch() {
  rm -f "$scratch/launched"
  env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS PATH=/usr/bin:/bin \
    gio launch "$1" >"$scratch/launched" 2>&1 || fail "$2: gio launch failed: $(cat "$scratch/launched")"
  for _ in $(seq 50); do
    grep -qF " ERROR: I can't find a mouse driver" "$scratch/launched" && return 0
    sleep 0.1
  done
  fail "$2: launched from PATH=/usr/bin:/bin, the game never ran: $(cat "$scratch/launched")"
}

# install PREFIX GAMES_DIR DESTDIR: installs, output in $scratch/log.
install_into() {
  env -u GAMES_DIR ${2:+GAMES_DIR="$2"} DESTDIR="$3" \
    cmake --install "$build" --prefix "$1" >"$scratch/log" 2>&1 || fail "cmake --install --prefix $1: $(cat "$scratch/log")"
}

# Where the binary goes, by prefix: PREFIX, GAMES_DIR, the binary's path
# under DESTDIR. A DESTDIR keeps the system's own folders out of reach.
rm -rf "$user_prefix"
while read -r prefix games_dir expected; do
  prefix=${prefix//@USER@/$user_prefix}
  prefix=${prefix//@SCRATCH@/$scratch}
  expected=${expected//@USER@/$user_prefix}
  expected=${expected//@SCRATCH@/$scratch}
  games_dir=${games_dir//@SCRATCH@/$scratch}
  [ "$games_dir" = - ] && games_dir=
  case "$prefix" in
    "$user_prefix" | "$scratch"/*) destdir= ;;
    *) destdir=$scratch/root ;;
  esac
  rm -rf "$scratch/root"
  install_into "$prefix" "$games_dir" "$destdir"
  installed=$(cd "${destdir:-/}" && find "${prefix#/}" -name minehunt -type f -perm -u+x 2>/dev/null | sed 's|^|/|')
  [ "$installed" = "$expected" ] ||
    fail "prefix $prefix, GAMES_DIR '$games_dir': the game went to '$installed', not $expected"
  staged="$destdir$prefix"
  try_exec=$(sed -n 's/^TryExec=//p' "$staged"/share/applications/*.desktop 2>/dev/null || true)
  [ "$try_exec" = "$expected" ] || fail "prefix $prefix: the desktop entry's TryExec is '$try_exec', not $expected"
  lintian=$(find "$staged" -path '*lintian*' 2>/dev/null | head -n 1)
  [ -z "$lintian" ] || fail "prefix $prefix: lintian's files are installed: $lintian"
done <<'CASES'
/usr - /usr/games/minehunt
/usr/local - /usr/local/games/minehunt
/usr/local/ - /usr/local/games/minehunt
/opt/minehunt - /opt/minehunt/bin/minehunt
/usr lib/games /usr/lib/games/minehunt
@SCRATCH@/other @SCRATCH@/other/play @SCRATCH@/other/play/minehunt
@USER@ - @USER@/bin/minehunt
CASES

# The user's install, as a desktop and a shell see it.
user_path="$user_prefix/bin:/usr/local/bin:/usr/bin:/bin"
entry=$(echo "$user_prefix"/share/applications/*.desktop)
if [ ! -f "$entry" ]; then
  fail "no desktop entry in $user_prefix/share/applications"
else
  output=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $output"
  [ -z "$output" ] || fail "desktop-file-validate says: $output"
  # Every Exec, the entry's own and its actions', names the installed game.
  commands=0
  while IFS= read -r exec_line; do
    commands=$((commands + 1))
    [ "${exec_line%% *}" = "$user_prefix/bin/minehunt" ] || fail "Exec=$exec_line does not name $user_prefix/bin/minehunt"
  done < <(sed -n 's/^Exec=//p' "$entry")
  [ "$commands" -eq 4 ] || fail "the desktop entry has $commands Exec lines"
  # Launched as a desktop launches it, from a PATH without the game's folder
  # and with no display: the game runs and finds no mouse.
  expect_launch "$entry" "the user's entry"
fi
manual=$(MANPATH= PATH=$user_path man -w minehunt 2>&1 || true)
[ "$manual" = "$user_prefix/share/man/man6/minehunt.6.gz" ] || fail "man -w minehunt finds '$manual'"

if [ "$failures" -ne 0 ]; then
  echo "install_prefix.sh: $failures failures" >&2
  exit 1
fi
echo "install_prefix.sh: installs go where they are found"
