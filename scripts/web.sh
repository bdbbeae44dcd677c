#!/usr/bin/env bash
# The browser build, with Debian's emscripten and libraries built from
# Debian's source packages (nothing is downloaded but Debian packages).
#   scripts/web.sh build          the page under build/web/site (index.html,
#                                 index.js, index.wasm, index.data)
#   scripts/web.sh serve [PORT]   serves it on http://127.0.0.1:PORT/ (8021)
# The first build also builds the libraries (a few minutes); later builds
# reuse them while their Debian versions stay the same.
set -euo pipefail
cd "$(dirname "$0")/.."

build() {
    scripts/deps.sh web
    scripts/web/libs.sh
    # The images, atlases and sounds come from the native generator.
    [ -f build/release/CMakeCache.txt ] || cmake --preset release >/dev/null
    cmake --build --preset release --target assets
    # shellcheck source=/dev/null
    source build/web-tree/libs/current.env
    source scripts/web/toolchain.sh
    setup_web_toolchain
    PKG_CONFIG_LIBDIR=$KELVARA_WEB_PKG_CONFIG_LIBDIR cmake --preset web \
        -DCMAKE_PREFIX_PATH="$KELVARA_WEB_PREFIX_PATH" -DCMAKE_FIND_ROOT_PATH="$KELVARA_WEB_PREFIX_PATH" >/dev/null
    cmake --build --preset web
    local site=build/web/site
    local total=0
    for f in index.wasm index.data index.js index.html; do
        total=$((total + $(gzip -9c "$site/$f" | wc -c)))
    done
    echo "page: $site/index.html; download $((total / 1024)) KiB gzip-compressed (wasm + data + js + html)"
}

case "${1:-build}" in
    build) build ;;
    serve) exec python3 scripts/web/serve.py build/web/site "${2:-8021}" ;;
    *)
        echo "usage: scripts/web.sh build | serve [PORT]" >&2
        exit 2
        ;;
esac
