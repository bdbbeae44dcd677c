#!/usr/bin/env bash
# The browser build, with Debian's emscripten and libraries built from
# Debian's source packages (nothing is downloaded but Debian packages).
#   scripts/web.sh build          the page under build/web/site: index.html,
#                                 the program without threads (index.js,
#                                 index.wasm, index.data) and the threaded one
#                                 (index-mt.js, .wasm, .worker.js, .data)
#   scripts/web.sh serve [--isolated] [PORT]
#                                 serves it on http://127.0.0.1:PORT/ (8021);
#                                 --isolated serves it cross-origin isolated,
#                                 where the page runs the threaded program
# The first build also builds the libraries (a few minutes); later builds
# reuse them while their Debian versions stay the same.
set -euo pipefail
cd "$(dirname "$0")/.."

site=build/web/site

# build_variant PRESET ENV_FILE: configures and builds one variant of the program.
build_variant() {
    # shellcheck source=/dev/null
    source "build/web-tree/libs/$2"
    PKG_CONFIG_LIBDIR=$KELVARA_WEB_PKG_CONFIG_LIBDIR cmake --preset "$1" \
        -DCMAKE_PREFIX_PATH="$KELVARA_WEB_PREFIX_PATH" -DCMAKE_FIND_ROOT_PATH="$KELVARA_WEB_PREFIX_PATH" >/dev/null
    cmake --build --preset "$1"
}

# download_size FILE...: what a browser downloads, gzip-compressed, in KiB.
download_size() {
    local total=0
    for f in "$@"; do
        total=$((total + $(gzip -9c "$site/$f" | wc -c)))
    done
    echo $((total / 1024))
}

build() {
    scripts/deps.sh web
    scripts/web/libs.sh
    # The images, atlases and sounds come from the native generator.
    [ -f build/release/CMakeCache.txt ] || cmake --preset release >/dev/null
    cmake --build --preset release --target assets
    source scripts/web/toolchain.sh
    setup_web_toolchain
    build_variant web current.env
    build_variant web-threads current-threads.env
    echo "page: $site/index.html; download, gzip-compressed (program + data + page):" \
        "$(download_size index.wasm index.data index.js index.html host.js) KiB without threads," \
        "$(download_size index-mt.wasm index-mt.data index-mt.js index-mt.worker.js index.html host.js) KiB with threads"
}

serve() {
    local isolated=()
    if [ "${1:-}" = --isolated ]; then
        isolated=(--isolated)
        shift
    fi
    exec python3 scripts/web/serve.py "$site" "${1:-8021}" "${isolated[@]}"
}

case "${1:-build}" in
    build) build ;;
    serve)
        shift
        serve "$@"
        ;;
    *)
        echo "usage: scripts/web.sh build | serve [--isolated] [PORT]" >&2
        exit 2
        ;;
esac
