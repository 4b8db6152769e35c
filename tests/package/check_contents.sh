#!/usr/bin/env bash
# Checks the unpacked .deb: the control fields, every installed file in its
# place (the game in the games directory, the manual page, the desktop entry,
# the icons of every hicolor size, the metainfo, the copyright and changelog),
# nothing outside /usr, the game built hardened, the desktop entry (with its
# board choices) and the metainfo accepted by their validators and naming
# each other, the binary and the icons consistently, the entry starting the
# game with /usr/games off the PATH, every message the manual page quotes
# present in the binary, and one version said everywhere.
#   check_contents.sh DEB ROOT_FOLDER
set -euo pipefail

deb=$1
root=$2
failures=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for tool in dpkg-deb dpkg-parsechangelog desktop-file-validate appstreamcli man file hardening-check gio; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "check_contents.sh: $tool is missing (scripts/setup.sh test installs it)" >&2
    exit 1
  fi
done

# The control fields: a game, its dependencies found from what it links.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = minehunt ] || fail "Package is '$(field Package)'"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
depends=$(field Depends)
for library in libc6 libx11-6 libx11-xcb1 libxcb1 libxrender1 libxext6 libxinerama1; do
  case ", $depends," in
    *", $library "* | *", $library,"*) ;;
    *) fail "Depends lacks $library: '$depends'" ;;
  esac
done
# The native X11 host: SDL is no dependency of the package.
case "$depends" in
  *libsdl2*) fail "Depends names SDL: '$depends'" ;;
esac

# Every entry under /usr (none under /usr/local), owned by root.
while read -r mode owner _ _ _ path; do
  case "$path" in
    ./usr/local | ./usr/local/*) fail "a /usr/local path: $path" ;;
    ./ | ./usr/ | ./usr/*) ;;
    *) fail "a path outside /usr: $path" ;;
  esac
  [ "$owner" = root/root ] || fail "$path is owned by $owner"
  case "$mode" in
    d*) [ "$mode" = drwxr-xr-x ] || fail "$path has mode $mode" ;;
  esac
done < <(dpkg-deb -c "$deb")

# The game, stripped, in the games directory.
game="$root/usr/games/minehunt"
if [ ! -x "$game" ]; then
  fail "no executable usr/games/minehunt"
else
  description=$(file -b "$game")
  case "$description" in
    ELF*", stripped"*) ;;
    *) fail "usr/games/minehunt is '$description'" ;;
  esac
  # Built with Debian's hardening: position independent, stack protector,
  # fortified calls, read-only relocations bound at start. Control-flow
  # protection is left out: this dpkg's hardening=+all does not ask for it
  # on every architecture.
  report=$(hardening-check --nocfprotection "$game" 2>&1) || fail "hardening-check: $report"
  for feature in "Position Independent Executable" "Stack protected" "Fortify Source functions" \
                 "Read-only relocations" "Immediate binding"; do
    grep -q "^ $feature: yes" <<<"$report" || fail "not hardened: $(grep "$feature" <<<"$report")"
  done
fi

# The manual page: compressed, in section 6, read by man without a warning,
# listing the exit statuses, and quoting the program's messages as the
# binary holds them.
manual="$root/usr/share/man/man6/minehunt.6.gz"
if [ ! -f "$manual" ]; then
  fail "no usr/share/man/man6/minehunt.6.gz"
else
  gzip -t "$manual" || fail "the manual page is not gzip data"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$manual" 2>&1 >/dev/null || echo "man failed")
  [ -z "$warnings" ] || fail "man warns: $warnings"
  source_text=$(gzip -dc "$manual")
  [ "$(sed -n 's/^\.TH \([^ ]*\) \([^ ]*\) .*/\1 \2/p' <<<"$source_text")" = "MINEHUNT 6" ] ||
    fail "the manual page's title line is not MINEHUNT 6"
  section() { awk -v name="$1" '/^\.SH /{inside = ($0 == ".SH " name || $0 == ".SH \"" name "\"")} inside' <<<"$source_text"; }
  statuses=$(section "EXIT STATUS" | awk 'previous == ".TP" {print $2} {previous = $0}' | tr '\n' ' ')
  [ "$statuses" = "0 1 2 3 4 98 " ] || fail "the exit statuses listed are '$statuses'"
  messages=0
  while IFS= read -r message; do
    messages=$((messages + 1))
    grep -qF -- "$message" "$game" || fail "the binary never prints the quoted message '$message'"
  done < <(section DIAGNOSTICS | awk 'previous == ".TP" {print} {previous = $0}' | sed -n 's/^\.BI\{0,1\} "\([^"]*\)".*/\1/p')
  [ "$messages" -ge 4 ] || fail "the manual page quotes $messages messages"
  for heading in NAME SYNOPSIS DESCRIPTION ARGUMENTS EXAMPLES CONTROLS NOTES; do
    [ -n "$(section "$heading")" ] || fail "the manual page has no $heading section"
  done
fi

# The desktop entry, named after the application id.
entries=("$root"/usr/share/applications/*.desktop)
if [ ${#entries[@]} -ne 1 ] || [ ! -f "${entries[0]}" ]; then
  fail "not exactly one desktop entry: ${entries[*]}"
  id=missing
else
  entry=${entries[0]}
  id=$(basename "$entry" .desktop)
  [[ "$id" =~ ^[a-z][a-z0-9]*(\.[a-z][a-z0-9_]*){2,}$ ]] || fail "the application id '$id' is not reverse-DNS"
  output=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $output"
  [ -z "$output" ] || fail "desktop-file-validate says: $output"
  key() { sed -n "/^\[Desktop Entry\]/,/^\[/s/^$1=//p" "$entry"; }
  # The game by its absolute path, so that the menu starts it whatever the
  # PATH (root's has no /usr/games).
  [ "$(key TryExec)" = /usr/games/minehunt ] || fail "TryExec=$(key TryExec), not /usr/games/minehunt"
  [ "$(key Exec)" = /usr/games/minehunt ] || fail "Exec=$(key Exec), not /usr/games/minehunt"
  [ -x "$root/usr/games/minehunt" ] || fail "the entry's /usr/games/minehunt is not in the package"
  # Launched as a desktop launches it (GLib's launcher), the entry moved
  # with the game into the unpacked tree, with /usr/games off the PATH and
  # no display: the game runs and finds no mouse.
  moved="$scratch/$id.desktop"
  sed "s|/usr/games/minehunt|$root/usr/games/minehunt|" "$entry" >"$moved"
  env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS PATH=/usr/bin:/bin \
    gio launch "$moved" >"$scratch/launched" 2>&1 || fail "gio launch: $(cat "$scratch/launched")"
  for _ in $(seq 50); do
    grep -qF " ERROR: I can't find a mouse driver" "$scratch/launched" && break
    sleep 0.1
  done
  grep -qF " ERROR: I can't find a mouse driver" "$scratch/launched" ||
    fail "launched with PATH=/usr/bin:/bin, the game never ran: $(cat "$scratch/launched")"
  [ "$(key Icon)" = "$id" ] || fail "Icon=$(key Icon), not $id"
  [ "$(key Terminal)" = false ] || fail "Terminal=$(key Terminal)"
  for category in Game LogicGame; do
    case ";$(key Categories)" in
      *";$category;"*) ;;
      *) fail "Categories=$(key Categories) lacks $category" ;;
    esac
  done
  # The board choices: each action named by its size and mines and
  # starting the game with them (the window test plays each one).
  [ "$(key Actions)" = "board-9x9;board-16x16;board-30x16;" ] ||
    fail "the actions are '$(key Actions)'"
  while read -r action name command; do
    group=$(awk -v head="[Desktop Action $action]" '/^\[/ {inside = ($0 == head)} inside' "$entry")
    [ "$(sed -n 's/^Name=//p' <<<"$group")" = "${name//_/ }" ] ||
      fail "action $action is named '$(sed -n 's/^Name=//p' <<<"$group")'"
    [ "$(sed -n 's/^Exec=//p' <<<"$group")" = "$command" ] ||
      fail "action $action runs '$(sed -n 's/^Exec=//p' <<<"$group")', not '$command'"
  done <<'ACTIONS'
board-9x9 9_×_9_board,_10_mines /usr/games/minehunt 9 9 10
board-16x16 16_×_16_board,_40_mines /usr/games/minehunt 16 16 40
board-30x16 30_×_16_board,_99_mines /usr/games/minehunt 30 16 99
ACTIONS
fi

# The icons: a PNG of each hicolor size, as big as its folder says.
for size in 16 22 24 32 48 64 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
  if [ ! -f "$icon" ]; then
    fail "no icon ${size}x${size}/apps/$id.png"
    continue
  fi
  read -r -a header <<<"$(od -An -v -tu1 -N24 "$icon" | tr -s '\n' ' ')"
  signature="${header[*]:0:8}"
  width=$(((header[16] << 24) | (header[17] << 16) | (header[18] << 8) | header[19]))
  height=$(((header[20] << 24) | (header[21] << 16) | (header[22] << 8) | header[23]))
  [ "$signature" = "137 80 78 71 13 10 26 10" ] || fail "${size}x${size} icon is not a PNG"
  [ "$width x $height" = "$size x $size" ] || fail "${size}x${size} icon is $width x $height"
done

# The metainfo: valid, and naming the same id, desktop entry and binary.
metainfo="$root/usr/share/metainfo/$id.metainfo.xml"
if [ ! -f "$metainfo" ]; then
  fail "no usr/share/metainfo/$id.metainfo.xml"
else
  # Offline and with the network: with the network an address that points
  # at nothing (a placeholder home page, a screenshot not hosted anywhere)
  # fails, and so does any address at all on a machine without one.
  output=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1) || fail "appstreamcli validate --no-net: $output"
  output=$(appstreamcli validate --no-color "$metainfo" 2>&1) || fail "appstreamcli validate: $output"
  tag() { sed -n "s|.*<$1[^>]*>\([^<]*\)</${1%% *}>.*|\1|p" "$metainfo"; }
  [ "$(tag id)" = "$id" ] || fail "the metainfo's id is '$(tag id)'"
  [ "$(tag 'launchable type="desktop-id"')" = "$id.desktop" ] || fail "the metainfo launches '$(tag launchable)'"
  binary=$(tag binary)
  if [ -z "$binary" ] || [ ! -x "$root/usr/games/$binary" ]; then
    fail "the metainfo's binary '$binary' is not in usr/games"
  fi
  grep -q '<content_rating type="oars-1.1"' "$metainfo" || fail "the metainfo has no content rating"
fi

# Debian's copyright and changelog, the changelog at the package's version.
doc="$root/usr/share/doc/minehunt"
[ -f "$doc/copyright" ] || fail "no usr/share/doc/minehunt/copyright"
grep -q '^License: ' "$doc/copyright" 2>/dev/null || fail "the copyright file names no licence"
if [ ! -f "$doc/changelog.gz" ]; then
  fail "no usr/share/doc/minehunt/changelog.gz"
else
  changelog_version=$(gzip -dc "$doc/changelog.gz" | dpkg-parsechangelog -l- -SVersion)
  [ "$changelog_version" = "$(field Version)" ] ||
    fail "the changelog is at $changelog_version, the package at $(field Version)"
fi

# One version: the package's, the changelog's latest entry (above), the
# metainfo's latest release and the manual page's title line, which also
# carries the release's date as the metainfo does.
version=$(field Version)
if [ -f "$metainfo" ] && [ -f "$manual" ]; then
  release=$(grep -m 1 -o '<release version="[^"]*" date="[^"]*"' "$metainfo" || true)
  date=${release##*date=\"}
  date=${date%\"}
  [ "$release" = "<release version=\"$version\" date=\"$date\"" ] || fail "the metainfo's latest release is '$release'"
  title=$(gzip -dc "$manual" | sed -n 's/^\.TH MINEHUNT 6 \([^ ]*\) "\([^"]*\)".*/\1 \2/p')
  [ "$title" = "$date minehunt $version" ] || fail "the manual page's title line says '$title', not '$date minehunt $version'"
fi
unfilled=$(grep -rlE '@[A-Z_]+@' "$root/usr/share" 2>/dev/null || true)
[ -z "$unfilled" ] || fail "files with a placeholder left in: $unfilled"

if [ "$failures" -ne 0 ]; then
  echo "check_contents.sh: $failures failures" >&2
  exit 1
fi
echo "check_contents.sh: the package holds what it should"
