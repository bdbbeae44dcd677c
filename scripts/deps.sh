#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need
# ("scripts/deps.sh web": also those of the browser build; "--list": prints
# the list, one a line, and installs nothing). The test DepsList checks that
# the list is exactly what a built tree uses.
# As root it runs apt-get; otherwise it prints the exact command and stops.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkgconf
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libasound2-dev
  libsqlite3-dev zlib1g-dev libfontconfig-dev libfreetype-dev libx11-dev libunibreak-dev fonts-wqy-microhei
  libcairo2-dev libpng-dev libmp3lame-dev libmpg123-dev fonts-dejavu-core
  clang-14 libclang-rt-14-dev xvfb xauth xdotool x11-apps
  desktop-file-utils appstream dpkg-dev lintian
)
if [ "${1:-}" = web ]; then
  # The browser build (scripts/web.sh) and its test in a real browser,
  # driven by Python's standard library through the DevTools protocol;
  # hb-subset cuts the page's fonts down to the glyphs of the game's texts.
  packages+=(emscripten dpkg-dev tcl chromium python3 libharfbuzz-bin)
fi
if [ "${1:-}" = --list ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # Wait for a package run already under way instead of failing on its lock.
  apt-get -o DPkg::Lock::Timeout=900 update -qq
  apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "These Debian packages are missing: ${missing[*]}" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  echo "then run this command again." >&2
  exit 1
fi
