# Sourced by the browser build scripts: Debian's emscripten with a private
# configuration and cache in the build tree, so the system's frozen cache is
# never written and nothing outside the work tree changes. The paths match
# the "web" preset's environment (CMakePresets.json).

web_root=$PWD/build/web-tree
web_toolchain=$web_root/toolchain
export EM_CONFIG=$web_toolchain/emscripten.cfg
export EM_CACHE=$web_toolchain/emcache
# emcc's JavaScript tools need Debian's node modules (acorn), which a node
# from elsewhere does not search by itself.
export NODE_PATH=/usr/share/nodejs

# The system cache carries libc, libc++ and the other system libraries already
# built; the private cache starts as a copy of it (a real copy: emcc rewrites
# files in its cache, which must not reach the system's) so that nothing is
# rebuilt, and takes what emcc adds later.
setup_web_toolchain() {
    local system_config=/usr/share/emscripten/.emscripten
    local system_cache=/usr/share/emscripten/cache
    if [ ! -f "$system_config" ] || ! command -v emcc >/dev/null; then
        echo "emscripten is not installed (scripts/deps.sh web installs it)" >&2
        return 1
    fi
    mkdir -p "$web_toolchain"
    if [ ! -f "$EM_CONFIG" ] || [ "$system_config" -nt "$EM_CONFIG" ]; then
        sed -e '/^FROZEN_CACHE/d' -e '/^CACHE *=/d' "$system_config" >"$EM_CONFIG.tmp"
        printf "\nFROZEN_CACHE = False\nCACHE = '%s'\n" "$EM_CACHE" >>"$EM_CONFIG.tmp"
        mv "$EM_CONFIG.tmp" "$EM_CONFIG"
    fi
    if [ ! -f "$EM_CACHE/.seeded" ] || [ "$system_cache/sysroot_install.stamp" -nt "$EM_CACHE/.seeded" ]; then
        rm -rf "$EM_CACHE"
        mkdir -p "$EM_CACHE"
        cp -a "$system_cache/sysroot" "$EM_CACHE/"
        cp -a "$system_cache/sysroot_install.stamp" "$EM_CACHE/" 2>/dev/null || true
        touch "$EM_CACHE/.seeded"
    fi
}

emscripten_version() {
    emcc --version | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p'
}
