#!/usr/bin/env bash
# Checks the Windows downloads as a player opens them: the zip holds one
# folder named after it, with the exe, README.txt and LICENSE.txt in it and
# nothing else; both texts are plain text with
# CR LF line ends; the README is written for Windows (no Markdown, no Linux
# command) and says what a player needs: how to choose a board, the 640 x 350
# screen, the fullscreen keys, every exit status, the warning an unsigned
# exe meets; the exe and the installer are of the project's version, the
# exe's version information names its maker and copyright, and the
# installer has the Start-menu entries for the boards, named as the Linux
# menu names them.
#   check_download.sh ZIP MSI VERSION
set -euo pipefail

zip=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
msi=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
version=$3
failures=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for tool in cmake msiinfo od; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "check_download.sh: $tool is missing (scripts/setup.sh test installs it)" >&2
    exit 1
  fi
done
[ -f "$zip" ] || { echo "check_download.sh: no zip at $zip" >&2; exit 1; }
[ -f "$msi" ] || { echo "check_download.sh: no installer at $msi (wixl builds it: scripts/setup.sh test)" >&2; exit 1; }

(cd "$scratch" && cmake -E tar xf "$zip")
folder="minehunt-$version-windows-x86_64"
contents=$(cd "$scratch" && find . -mindepth 1 | sed 's|^\./||' | sort | tr '\n' ' ')
[ "$contents" = "$folder $folder/LICENSE.txt $folder/README.txt $folder/minehunt.exe " ] ||
  fail "the zip holds '$contents'"
if [ -d "$scratch/$folder" ]; then
  mv "$scratch/$folder"/* "$scratch/"
fi

# CR LF at the end of every line, and no CR anywhere else.
for text in README.txt LICENSE.txt; do
  file="$scratch/$text"
  [ -f "$file" ] || continue
  lines=$(tr -cd '\n' <"$file" | wc -c)
  pairs=$(grep -c $'\r$' "$file" || true)
  returns=$(tr -cd '\r' <"$file" | wc -c)
  [ "$lines" -gt 0 ] && [ "$pairs" -eq "$lines" ] && [ "$returns" -eq "$lines" ] ||
    fail "$text: $lines line ends, $pairs of them CR LF, $returns CRs"
  [ "$(tail -c 2 "$file" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "$text does not end with CR LF"
done

readme="$scratch/README.txt"
if [ -f "$readme" ]; then
  text=$(tr -d '\r' <"$readme")
  # Markdown: headings, fences, code spans, tables, links and pictures,
  # emphasis, list bullets.
  while IFS= read -r pattern; do
    found=$(grep -nE -- "$pattern" <<<"$text" | head -n 3 || true)
    [ -z "$found" ] || fail "README.txt reads as Markdown ($pattern): $found"
  done <<'MARKDOWN'
^ {0,3}#
```
`
^ *\|
\]\(
!\[
\*\*
__
^ *[-*+] 
^ {0,3}(=+|-{2,}) *$
MARKDOWN
  # Commands and paths of a Linux system.
  while IFS= read -r pattern; do
    found=$(grep -niwE -- "$pattern" <<<"$text" | head -n 3 || true)
    [ -z "$found" ] || fail "README.txt names a Linux command or path ($pattern): $found"
  done <<'LINUX'
apt
apt-get
sudo
make (run|test|install|package|web|windows)
cmake
dpkg
\.deb
/usr
/bin
bash
sh
chmod
xdg-open
Linux
Wayland
X11
MINEHUNT_SCREEN=ega minehunt
\./minehunt
LINUX
  # What a Windows player needs to read there.
  while IFS= read -r wanted; do
    grep -qF -- "$wanted" <<<"$text" || fail "README.txt does not say '$wanted'"
  done <<WANTED
minehunt $version for Windows
minehunt.exe 9 9 10
"C:\\Games\\minehunt\\minehunt.exe" 9 9 10
set MINEHUNT_SCREEN=ega
Alt+Enter or F11
start /wait minehunt.exe
echo %ERRORLEVEL%
 ERROR: I can't find a mouse driver
ERROR: Not enought memory
 Graphics System Error: no graphics adapter found
Usage is:
LICENSE.txt
minehunt-$version-windows-x86_64.msi
minehunt-$version-windows-x86_64.zip
Windows protected your PC
More info
Run anyway
Unblock
"9 × 9 board, 10 mines"
WANTED
  statuses=$(sed -n 's/^    \([0-9][0-9]*\)  .*/\1/p' <<<"$text" | tr '\n' ' ')
  [ "$statuses" = "0 1 2 3 98 " ] || fail "README.txt lists the exit statuses '$statuses'"
  long=$(awk 'length($0) > 80 {print NR": "$0}' <<<"$text" | head -n 3)
  [ -z "$long" ] || fail "README.txt has lines over 80 characters: $long"
fi

# The exe's version information (UTF-16 text, read with its zero bytes
# taken out) and its manifest say the version.
exe="$scratch/minehunt.exe"
if [ -f "$exe" ]; then
  tr -d '\000' <"$exe" >"$scratch/exe-text"
  holder=$(sed -n 's/^Copyright (c) [0-9]* //p' "$scratch/LICENSE.txt" | tr -d '\r' | head -n 1)
  [ -n "$holder" ] || fail "LICENSE.txt names no copyright holder"
  for wanted in "FileVersion$version" "ProductVersion$version" "name=\"minehunt\" version=\"$version.0\"" \
                "CompanyName$holder" "LegalCopyrightCopyright (c) "; do
    grep -qaF -- "$wanted" "$scratch/exe-text" || fail "minehunt.exe does not say $wanted"
  done
fi

# The installer: its version, the three files, the four entries.
property() { msiinfo export "$msi" Property | tr -d '\r' | awk -F '\t' -v name="$1" '$1 == name {print $2}'; }
[ "$(property ProductVersion)" = "$version" ] || fail "the installer is of version '$(property ProductVersion)'"
[ "$(property ProductName)" = minehunt ] || fail "the installer's product is '$(property ProductName)'"
files=$(msiinfo export "$msi" File | tr -d '\r' | tail -n +4 | cut -f 3 | sort | tr '\n' ' ')
[ "$files" = "LICENSE.txt README.txt minehunt.exe " ] || fail "the installer holds '$files'"
shortcuts=$(msiinfo export "$msi" Shortcut | tr -d '\r' | tail -n +4 | awk -F '\t' '{sub(/^[^|]*\|/, "", $3); print $3 "=" $6}' | sort | tr '\n' ';')
[ "$shortcuts" = "16 × 16 board, 40 mines=16 16 40;30 × 16 board, 99 mines=30 16 99;9 × 9 board, 10 mines=9 9 10;minehunt=;" ] ||
  fail "the installer's Start-menu entries are '$shortcuts'"

if [ "$failures" -ne 0 ]; then
  echo "check_download.sh: $failures failures" >&2
  exit 1
fi
echo "check_download.sh: the Windows downloads hold what they should"
