#!/usr/bin/env bash
# Compares the package list of scripts/deps.sh with what a configured and
# built tree (the argument) actually uses, both ways:
#   - every Debian package owning a library or tool CMake found, or a
#     program, font or file the program, the tests and the scripts use (the
#     table below), is on the list, unless it comes with the compiler
#     (build-essential) or is essential; a header the compiler read may also
#     come with a listed package (Xlib.h brings in the X protocol headers);
#   - every package on the list owns one of those files itself, or brings one
#     in as a dependency.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: deps_list_test.sh BUILD_DIR}" && pwd)
cache="$build/CMakeCache.txt"
failed=0
problem() { echo "deps list: $*" >&2; failed=1; }

# What runs outside the build: the file that runs it, and the program, font
# (fc:NAME) or file. The file must still name it, so a use that goes away
# does not keep its package on the list.
uses=(
  "engine/backends/sdl/font_lookup.cpp|fc:WenQuanYi Micro Hei"
  "tools/assetgen/src/paint.cpp|fc:DejaVu Sans:bold"
  "tests/engine/platform/demo_screenshot_test.cpp|xvfb-run"
  "/usr/bin/xvfb-run|xauth"
  "tests/engine/platform/orderly_end_test.cpp|Xvfb"
  "tests/engine/platform/orderly_end_test.cpp|xwd"
  "tests/engine/platform/orderly_end_test.cpp|xdotool"
  "scripts/install-check.sh|desktop-file-validate"
  "scripts/install-check.sh|appstreamcli"
  "scripts/install-check.sh|lintian"
  "scripts/install-check.sh|dpkg-deb"
  "dist/linux/CMakeLists.txt|dpkg-shlibdeps"  # cpack -G DEB finds the package's libraries with it
  "scripts/install-check.sh|xvfb-run"
  "scripts/fuzz.sh|clang++-14"
  "scripts/fuzz.sh|fuzzer-runtime"
)

used_files=()
direct=()  # 1 for a file used directly, 0 for a header
note_file() { used_files+=("$1"); direct+=("${2:-1}"); }

# Every system header the compiler read, as ninja recorded it.
ninja=$(sed -n 's/^CMAKE_MAKE_PROGRAM:FILEPATH=//p' "$cache")
while IFS= read -r header; do note_file "$header" 0; done < <(
  "$ninja" -C "$build" -t deps | sed -n 's/^ *\(\/usr\/.*\)$/\1/p' | sort -u)
# Every library and tool CMake found that the build runs or links (a cache
# keeps the findings of lookups the project no longer makes), the tools it
# runs while configuring, and the package folders it read.
while IFS= read -r entry; do
  name=${entry%%:*}
  path=${entry#*=}
  case "$name" in
    PKG_CONFIG_EXECUTABLE | KELVARA_DPKG_BUILDFLAGS | *_DIR) note_file "$path" ;;
    *) if grep -qF -- "$path" "$build/build.ninja" "$build/CMakeFiles/rules.ninja"; then note_file "$path"; fi ;;
  esac
done < <(grep -E '^[A-Za-z0-9_]+:(FILEPATH|PATH)=/usr/' "$cache" |
  grep -vE '^(CMAKE_INSTALL_[A-Z]+|[A-Z0-9_]+_INCLUDE_DIR):' | sort -u)
for tool in CMAKE_COMMAND CMAKE_CTEST_COMMAND CMAKE_CPACK_COMMAND; do
  note_file "$(sed -n "s/^$tool:INTERNAL=//p" "$cache")"
done
for use in "${uses[@]}"; do
  user=${use%%|*}
  what=${use#*|}
  case "$user" in /*) user_file=$user ;; *) user_file="$root/$user" ;; esac
  name=${what#fc:}
  name=${name%%:*}
  [ "$what" = fuzzer-runtime ] && name=fuzzer
  grep -qF -- "$name" "$user_file" || problem "$user no longer mentions $name: drop it from the table"
  case "$what" in
    fc:*) file=$(fc-match -f '%{file}' "${what#fc:}")
          fc-match -f '%{family}' "${what#fc:}" | grep -qF "$name" || problem "no font \"$name\" here" ;;
    fuzzer-runtime) file="$(clang++-14 -print-resource-dir)/lib/linux/libclang_rt.fuzzer-x86_64.a" ;;
    *) file=$(command -v "$what" || true) ;;
  esac
  [ -n "$file" ] && [ -e "$file" ] || { problem "$what (used by $user) is not installed"; continue; }
  note_file "$file"
done

# The package owning each file, with /usr-merged and symlinked paths tried
# as dpkg recorded them.
candidates() {
  local path=$1
  printf '%s\n' "$path" "$(realpath -ms "$path")" "$(realpath -m "$path")"
  local real
  real=$(realpath -m "$path")
  case "$real" in /usr/bin/* | /usr/sbin/* | /usr/lib/*) printf '%s\n' "${real#/usr}" ;; esac
}
lists=$(mktemp)
trap 'rm -f "$lists"' EXIT
for f in "${used_files[@]}"; do candidates "$f"; done | sort -u >"$lists.want"
grep -HFxf "$lists.want" /var/lib/dpkg/info/*.list | sed 's|^/var/lib/dpkg/info/\([^:]*\)\(:[a-z0-9]*\)\?\.list:\(.*\)$|\3 \1|' >"$lists"
rm -f "$lists.want"
used=()
used_directly=()
for i in "${!used_files[@]}"; do
  f=${used_files[$i]}
  owner=""
  while IFS= read -r c; do
    owner=$(awk -v f="$c" '$1 == f { print $2; exit }' "$lists")
    [ -n "$owner" ] && break
  done < <(candidates "$f")
  [ -n "$owner" ] || { problem "$f belongs to no Debian package"; continue; }
  used+=("$owner")
  [ "${direct[$i]}" = 1 ] && used_directly+=("$owner")
done
mapfile -t used < <(printf '%s\n' "${used[@]}" | sort -u)
mapfile -t used_directly < <(printf '%s\n' "${used_directly[@]}" | sort -u)
mapfile -t listed < <("$root/scripts/deps.sh" --list | sort -u)

# What a package brings in: its installed dependencies, all the way down.
closure() {
  apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances "$@" 2>/dev/null | sed -n 's/^\([a-z0-9][a-z0-9.+:-]*\)$/\1/p' | sed 's/:.*//' |
    sort -u
}
toolchain=$(closure build-essential)
essential=$(dpkg-query -W -f='${Package} ${Essential}\n' | awk '$2 == "yes" { print $1 }')
brought_in=$(closure "${listed[@]}")
for p in "${used[@]}"; do
  if printf '%s\n' "${listed[@]}" | grep -qx -- "$p" || grep -qx -- "$p" <<<"$toolchain" ||
     grep -qx -- "$p" <<<"$essential"; then
    continue
  fi
  if ! printf '%s\n' "${used_directly[@]}" | grep -qx -- "$p" && grep -qx -- "$p" <<<"$brought_in"; then
    continue
  fi
  problem "$p is used but not in scripts/deps.sh"
done
# Packages that are there anyway (the essential ones, and the compiler's for
# any package but the compiler's own) do not make a listed package useful.
mapfile -t used_beyond_essential < <(printf '%s\n' "${used[@]}" | grep -vxFf <(printf '%s\n' $essential))
mapfile -t used_beyond_toolchain < <(printf '%s\n' "${used_beyond_essential[@]}" | grep -vxFf <(printf '%s\n' $toolchain))
for p in "${listed[@]}"; do
  if printf '%s\n' "${used[@]}" | grep -qx -- "$p"; then continue; fi
  if [ "$p" = build-essential ]; then others=("${used_beyond_essential[@]}"); else others=("${used_beyond_toolchain[@]}"); fi
  if closure "$p" | grep -qxFf <(printf '%s\n' "${others[@]}"); then continue; fi
  problem "$p is in scripts/deps.sh but nothing uses it"
done
[ "$failed" -eq 0 ] && echo "deps list: ${#listed[@]} packages, each used; ${#used[@]} packages in use, each installed by it"
exit "$failed"
