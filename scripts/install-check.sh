#!/usr/bin/env bash
# Checks the Linux install of a built tree (default build/release) the way a
# distribution's reviewer would: validates the desktop entry and the metainfo
# (pedantic, nothing but notes allowed), installs into a temporary prefix and
# starts the program headless there, makes the Debian package and runs lintian
# on it (any error or warning fails), then, as root, installs the package
# system-wide, starts the installed game from its desktop entry (and from
# each of its actions) in a window under Xvfb, and purges it again.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
fail() { echo "install-check: $*" >&2; exit 1; }
# "W x H" from a PNG's header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $3 * 256 + $4 " x " $7 * 256 + $8}'; }

desktop="$(echo "$build"/dist/linux/*.desktop)"
metainfo="$(echo "$build"/dist/linux/*.metainfo.xml)"
desktop-file-validate "$desktop"
# appstreamcli passes notes and warnings alike; only notes (pedantic, info) may remain.
appstream=$(appstreamcli validate --pedantic --no-net --explain "$metainfo") || { echo "$appstream"; exit 1; }
echo "$appstream"
if grep -qE '^[EW]: ' <<<"$appstream"; then fail "the metainfo has errors or warnings"; fi
# The screenshots the metainfo names are built, at the size it states.
for shot in $(grep -oE '/[a-z]+\.png<' "$metainfo" | tr -d '/<'); do
  test "$(png_size "$build/dist/linux/screenshots/$shot")" = "720 x 1280" ||
    fail "the screenshot $shot is not built at 720 x 1280"
done

work=$(mktemp -d)
installed=""
cleanup() {
  if [ -n "$installed" ]; then
    apt-get -o DPkg::Lock::Timeout=900 purge -y -qq kelvara >/dev/null || echo "install-check: purge failed" >&2
  fi
  rm -rf "$work"
}
trap cleanup EXIT

prefix="$work/usr"
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in games/kelvara share/man/man6/kelvara.6.gz share/icons/hicolor/512x512/apps \
    share/icons/hicolor/scalable/apps share/applications share/metainfo share/kelvara/res \
    share/doc/kelvara/copyright share/doc/kelvara/changelog.gz share/doc/kelvara/changelog.Debian.gz; do
  test -e "$prefix/$file" || fail "$file is not installed"
done
# Every icon the generator draws reaches the theme, and every option of --help the manual.
for icon in "$build"/res/icons/kelvara_*.png; do
  size=$(basename "$icon" .png); size=${size#kelvara_}
  test -n "$(ls "$prefix/share/icons/hicolor/${size}x${size}/apps/"*.png 2>/dev/null)" ||
    fail "no ${size}x${size} icon in the theme"
done
manual=$(gzip -dc "$prefix/share/man/man6/kelvara.6.gz")
for option in $("$build"/app/kelvara --help | grep -oE '^  --[a-z-]+' | sort -u); do
  grep -qF -- "\\fB${option//-/\\-}\\fR" <<<"$manual" || fail "the manual page lacks $option"
done
# Run from elsewhere and without KELVARA_ASSETS, so only the install can supply the assets.
(cd / && env -u KELVARA_ASSETS "$prefix/games/kelvara" --headless --data-dir "$work/data" \
  --screenshot "$work/shot.png" --after 0.5)
test -s "$work/shot.png"

(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null)
deb=$(echo "$work"/deb/kelvara_*.deb)
dpkg-deb --info "$deb" | grep -E '^ (Package|Version|Depends):'
lintian --fail-on error,warning --info "$deb"

if [ "$(id -u)" -ne 0 ]; then
  fail "installing the package system-wide needs root; run again as root for the rest of the check"
fi
if dpkg-query -W -f='${Status}' kelvara 2>/dev/null | grep -q "install ok installed"; then
  fail "a kelvara package is installed already; this check installs and purges its own"
fi
installed=yes
apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "$deb" >/dev/null
# The launcher's way in: the entry's Exec lines (field codes dropped), found
# on the search path a desktop session has, with a fresh home for the records.
entry=/usr/share/applications/$(basename "$desktop")
test -f "$entry" || fail "the package installs no $entry"
session_path=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games
n=0
while IFS= read -r exec; do
  n=$((n + 1))
  read -ra command <<<"${exec//%[a-zA-Z]/}"
  home="$work/home$n"
  mkdir -p "$home"
  env -i PATH="$session_path" HOME="$home" timeout 60 xvfb-run -a \
    "${command[@]}" --screenshot "$work/window$n.png" --after 1 ||
    fail "the installed game did not start from \"$exec\""
  test -s "$work/window$n.png" || fail "no window frame from \"$exec\""
  echo "install-check: started \"$exec\" from $entry in a window"
done < <(sed -n 's/^Exec=//p' "$entry")
test "$n" -gt 0 || fail "$entry has no Exec line"
installed=""
apt-get -o DPkg::Lock::Timeout=900 purge -y -qq kelvara >/dev/null
test ! -e /usr/games/kelvara -a ! -e /usr/share/kelvara || fail "the purge left files behind"
echo "install-check: validated, linted, installed, started from the desktop entry and purged"
