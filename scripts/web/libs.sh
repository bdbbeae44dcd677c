#!/usr/bin/env bash
# Builds the static WebAssembly libraries the browser build links (zlib,
# libpng, FreeType, SDL2, SDL2_image, SDL2_ttf, SDL2_mixer, SQLite,
# libunibreak) from
# Debian's source packages, with Debian's emscripten, for both variants of the
# page: without threads, and with threads (-pthread) for a page served
# cross-origin isolated. Only SDL2 and SQLite differ between the two: they
# are built twice from the one unpacked source. The others use neither
# atomics nor thread-local data, so the same objects link into both (the
# linker refuses shared memory for an object that would need them).
#
# Each library is installed into its own prefix named after its source version,
# <tree>/libs/<package>-<version>, and marked done there; a prefix already done
# is kept, so a second run only asks apt which versions are current. The source
# packages come through a private deb-src list in the build tree: the machine's
# own apt lists are never changed.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/../.."
source scripts/web/toolchain.sh
setup_web_toolchain

jobs=${KELVARA_WEB_JOBS:-$(nproc)}
apt_dir=$web_root/apt
src_dir=$web_root/src
libs_dir=$web_root/libs
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.d" "$src_dir" "$libs_dir"
: >"$apt_dir/empty.list"

# The machine's own Debian archive, as deb-src. Only the main archive and its
# updates: the security archive's index may name source versions whose files
# its mirror does not carry.
write_source_list() {
    local out=$apt_dir/sources.d/debian-src.sources
    local found=""
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        found+=$(awk 'BEGIN { RS = ""; ORS = "\n\n" }
            /(^|\n)Types:[^\n]*deb/ && /(^|\n)URIs:[^\n]*\/debian\/?(\n|$)/ {
                gsub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$f")
    done
    if [ -z "$found" ] && [ -f /etc/apt/sources.list ]; then
        found=$(awk '$1 == "deb" && $0 !~ /security/ { $1 = "deb-src"; print }' /etc/apt/sources.list)
        out=$apt_dir/sources.d/debian-src.list
    fi
    if [ -z "$found" ]; then
        echo "no Debian archive found in the machine's apt sources" >&2
        exit 1
    fi
    rm -f "$apt_dir"/sources.d/*
    printf '%s\n' "$found" >"$out"
}

apt_private=(
    -o Dir::Etc::SourceList="$apt_dir/empty.list"
    -o Dir::Etc::SourceParts="$apt_dir/sources.d"
    -o Dir::State::Lists="$apt_dir/lists"
    -o Dir::Cache="$apt_dir/cache"
    -o Debug::NoLocking=1
    -o APT::Sandbox::User=root
)

# The source index is refreshed once a day at most.
if [ -z "$(find "$apt_dir/lists" -maxdepth 1 -name '*Sources*' -mtime -1 -print -quit)" ]; then
    write_source_list
    apt-get "${apt_private[@]}" update -qq
fi

source_version() {
    apt-cache "${apt_private[@]}" showsrc "$1" |
        awk '/^Version:/ { print $2 }' | sort -V | tail -1
}

# fetch_source PACKAGE VERSION -> the unpacked source folder
fetch_source() {
    local pkg=$1 version=$2
    local dest=$src_dir/$pkg-${version//[:~]/_}
    if [ ! -f "$dest/.unpacked" ]; then
        rm -rf "$dest" "$src_dir/.fetch"
        mkdir -p "$src_dir/.fetch"
        (cd "$src_dir/.fetch" && apt-get "${apt_private[@]}" source -qq "$pkg=$version" >/dev/null)
        local unpacked
        unpacked=$(find "$src_dir/.fetch" -mindepth 1 -maxdepth 1 -type d | head -1)
        mv "$unpacked" "$dest"
        rm -rf "$src_dir/.fetch"
        touch "$dest/.unpacked"
    fi
    echo "$dest"
}

prefixes=()
prefix_path() {
    local IFS=';'
    echo "${prefixes[*]}"
}

# The compiler flags of the variant being built: -pthread for the threaded one.
variant_flags=""

# cmake_build SOURCE PREFIX [CMAKE OPTIONS...]
cmake_build() {
    local source=$1 prefix=$2
    shift 2
    local build=$prefix.build
    rm -rf "$build"
    emcmake cmake -S "$source" -B "$build" -G Ninja -Wno-dev \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_C_FLAGS="$variant_flags" -DCMAKE_EXE_LINKER_FLAGS="$variant_flags" \
        -DCMAKE_PREFIX_PATH="$(prefix_path)" -DCMAKE_FIND_ROOT_PATH="$(prefix_path)" \
        -DBUILD_SHARED_LIBS=OFF "$@" >"$build.log" 2>&1 &&
        cmake --build "$build" -j "$jobs" >>"$build.log" 2>&1 &&
        cmake --install "$build" >>"$build.log" 2>&1 || {
        tail -40 "$build.log" >&2
        echo "building $(basename "$prefix") failed; the whole log is $build.log" >&2
        exit 1
    }
    rm -rf "$build"
}

# zlib's own CMake project wants files the Debian source leaves out (and
# renames a header in the source tree): its few sources are compiled directly.
build_zlib() {
    local source=$1 prefix=$2
    local build=$prefix.build
    rm -rf "$build"
    mkdir -p "$build" "$prefix/lib/pkgconfig" "$prefix/include"
    local objects=()
    for name in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
        inftrees trees uncompr zutil; do
        emcc -O2 -DHAVE_UNISTD_H -c "$source/$name.c" -o "$build/$name.o"
        objects+=("$build/$name.o")
    done
    emar rcs "$prefix/lib/libz.a" "${objects[@]}"
    cp "$source/zlib.h" "$source/zconf.h" "$prefix/include/"
    write_pc "$prefix" zlib "$(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$source/zlib.h")" -lz
    rm -rf "$build"
}

# write_pc PREFIX NAME VERSION LIBS
write_pc() {
    cat >"$1/lib/pkgconfig/$2.pc" <<PC
prefix=$1
Name: $2
Description: $2 for the browser build
Version: $3
Libs: -L\${prefix}/lib $4
Cflags: -I\${prefix}/include
PC
}

# SQLite's single-file amalgamation is generated from its sources by a native
# build (which needs tclsh), then compiled with emcc. Without threads the
# store's connections are only used on the main thread, so SQLite's locking
# is left out; with threads, records are saved from worker threads.
build_sqlite() {
    local source=$1 prefix=$2
    local build=$prefix.build
    rm -rf "$build"
    mkdir -p "$build" "$prefix/lib/pkgconfig" "$prefix/include"
    (cd "$build" && "$source/configure" --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c >/dev/null) ||
        { echo "generating SQLite's amalgamation failed" >&2; exit 1; }
    local threadsafe=0
    [ -z "$variant_flags" ] || threadsafe=1
    # shellcheck disable=SC2086 # the variant's flags are words
    emcc -O2 $variant_flags -c "$build/sqlite3.c" -o "$build/sqlite3.o" \
        -DSQLITE_THREADSAFE=$threadsafe -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0
    emar rcs "$prefix/lib/libsqlite3.a" "$build/sqlite3.o"
    cp "$build/sqlite3.h" "$prefix/include/"
    write_pc "$prefix" sqlite3 "$(cat "$source/VERSION")" -lsqlite3
    rm -rf "$build"
}

# libunibreak's line breaking, the same version as the desktop's: its three
# sources compiled directly (its build system is autotools for a shared
# library).
build_unibreak() {
    local source=$1/src prefix=$2
    local build=$prefix.build
    rm -rf "$build"
    mkdir -p "$build" "$prefix/lib/pkgconfig" "$prefix/include"
    local objects=()
    for name in linebreak linebreakdata linebreakdef; do
        emcc -O2 -c "$source/$name.c" -o "$build/$name.o"
        objects+=("$build/$name.o")
    done
    emar rcs "$prefix/lib/libunibreak.a" "${objects[@]}"
    cp "$source/linebreak.h" "$source/linebreakdef.h" "$prefix/include/"
    write_pc "$prefix" libunibreak "$(basename "$1" | sed 's/^libunibreak-//')" -lunibreak
    rm -rf "$build"
}

# library [--threads] PACKAGE BUILDER [OPTIONS...]: fetched and built unless
# its prefix for the current source version is already done with the same
# recipe (builder, flags and options, kept in the prefix's .done). --threads
# builds the threaded variant, in a prefix of its own (the source is shared).
library() {
    local suffix=""
    variant_flags=""
    if [ "$1" = --threads ]; then
        suffix=-threads
        variant_flags=-pthread
        shift
    fi
    local pkg=$1 builder=$2
    shift 2
    local version
    version=$(source_version "$pkg")
    if [ -z "$version" ]; then
        echo "apt knows no source package $pkg" >&2
        exit 1
    fi
    local prefix=$libs_dir/$pkg-${version//[:~]/_}$suffix
    local recipe="$builder $variant_flags $*"
    if [ "$(cat "$prefix/.done" 2>/dev/null)" != "$recipe" ]; then
        echo "web libraries: building $pkg $version${suffix:+ (threads)}" >&2
        local source
        source=$(fetch_source "$pkg" "$version")
        rm -rf "$prefix"
        "$builder" "$source" "$prefix" "$@"
        printf '%s\n' "$recipe" >"$prefix/.done"
    fi
    prefixes+=("$prefix")
}

sdl2_options=(-DSDL_STATIC=ON -DSDL_SHARED=OFF -DSDL_TEST=OFF -DSDL_TESTS=OFF
    -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF
    -DSDL_POWER=OFF -DSDL_VIRTUAL_JOYSTICK=OFF)

library zlib build_zlib
library libpng1.6 cmake_build -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DSKIP_INSTALL_PROGRAMS=ON
library freetype cmake_build -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON
library libsdl2 cmake_build "${sdl2_options[@]}" -DSDL_THREADS=OFF
sdl2_single=${prefixes[-1]}
library libsdl2-image cmake_build -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_BACKEND_STB=OFF
library libsdl2-ttf cmake_build -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF
library libsdl2-mixer cmake_build -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_WAVPACK=OFF
library sqlite3 build_sqlite
library libunibreak build_unibreak
single=("${prefixes[@]}")

# The threaded variant: the shared libraries, SDL2 and SQLite built with threads.
prefixes=()
for prefix in "${single[@]}"; do
    case $prefix in
        "$sdl2_single" | "$libs_dir"/sqlite3-*) ;;
        *) prefixes+=("$prefix") ;;
    esac
done
# SDL's own default on Emscripten is no threads (SDL_THREADS alone leaves its
# mutexes empty): POSIX threads and atomics are asked for explicitly.
library --threads libsdl2 cmake_build "${sdl2_options[@]}" -DSDL_THREADS=ON -DSDL_PTHREADS=ON -DSDL_ATOMIC=ON
library --threads sqlite3 build_sqlite
threads=("${prefixes[@]}")

# What the project's configure step reads, per variant: the pkg-config
# folders of every prefix, and the prefixes themselves for find_package.
write_env() {
    local IFS=:
    printf 'KELVARA_WEB_PKG_CONFIG_LIBDIR=%q\n' "${*/%//lib/pkgconfig}"
    IFS=';'
    printf 'KELVARA_WEB_PREFIX_PATH=%q\n' "$*"
}
write_env "${single[@]}" >"$libs_dir/current.env"
write_env "${threads[@]}" >"$libs_dir/current-threads.env"
echo "web libraries ready: ${single[*]##*/}; with threads: ${threads[*]##*/}" >&2
