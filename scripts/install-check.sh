#!/usr/bin/env bash
# Checks the Linux install of a built tree (default build/release): validates
# the desktop entry and the metainfo, installs into a temporary prefix, starts
# the installed program headless to prove it finds its assets there, and makes
# the Debian package.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
desktop-file-validate "$build"/dist/linux/*.desktop
appstreamcli validate --no-net --explain "$build"/dist/linux/*.metainfo.xml

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix/usr" >/dev/null
for file in share/man/man6/kelvara.6 share/icons/hicolor/512x512/apps share/icons/hicolor/scalable/apps \
    share/applications share/metainfo share/kelvara/res; do
  test -e "$prefix/usr/$file" || { echo "install-check: $file is not installed" >&2; exit 1; }
done
# Every icon the generator draws reaches the theme, and every option of --help the manual.
for icon in "$build"/res/icons/kelvara_*.png; do
  size=$(basename "$icon" .png); size=${size#kelvara_}
  test -n "$(ls "$prefix/usr/share/icons/hicolor/${size}x${size}/apps/"*.png 2>/dev/null)" ||
    { echo "install-check: no ${size}x${size} icon in the theme" >&2; exit 1; }
done
for option in $("$build"/app/kelvara --help | grep -oE '^  --[a-z-]+' | sort -u); do
  grep -qF -- "\\fB${option//-/\\-}\\fR" "$prefix/usr/share/man/man6/kelvara.6" ||
    { echo "install-check: the manual page lacks $option" >&2; exit 1; }
done
# Run from elsewhere and without KELVARA_ASSETS, so only the install can supply the assets.
(cd / && env -u KELVARA_ASSETS "$prefix/usr/bin/kelvara" --headless --data-dir "$prefix/data" \
  --screenshot "$prefix/shot.png" --after 0.5)
test -s "$prefix/shot.png"
(cd "$build" && cpack -G DEB -B "$prefix/deb" >/dev/null)
dpkg-deb --info "$prefix"/deb/kelvara_*.deb | grep -E '^ (Package|Version|Depends):'
echo "install-check: validated, installed, started from $prefix/usr and packaged"
