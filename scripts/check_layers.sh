#!/usr/bin/env bash
# Checks that the game's folders include each other in one direction only:
# every include of another game folder must point at a folder listed before
# the including one. The game reaches the engine through its public headers
# only, and the board, the lowest layer, not at all. Prints each include that
# breaks these rules; exits 1 if any.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root/game"

# Lowest first; the same order as the table in game/README.md.
layers=(board host texts records media ui config widgets minefield dialogs screen_base game_screen screens)
# Layers that stand without the engine.
engine_free=(board)

rank() {
    local i
    for i in "${!layers[@]}"; do
        if [ "${layers[$i]}" = "$1" ]; then
            echo "$i"
            return
        fi
    done
    echo -1
}

is_engine_free() {
    local layer
    for layer in "${engine_free[@]}"; do
        [ "$layer" = "$1" ] && return 0
    done
    return 1
}

status=0
while IFS= read -r file; do
    from=$(dirname "$file")
    from_rank=$(rank "$from")
    if [ "$from_rank" -lt 0 ]; then
        echo "$file: folder $from is not in the layer list of scripts/check_layers.sh"
        status=1
        continue
    fi
    while IFS= read -r target; do
        case "$target" in
            engine/*)
                if is_engine_free "$from"; then
                    echo "$file includes $target: $from stands without the engine"
                    status=1
                elif [ ! -f "$root/engine/include/$target" ]; then
                    echo "$file includes $target: not a public engine header (engine/include/engine/)"
                    status=1
                fi
                continue
                ;;
            backends/* | SDL*)
                echo "$file includes $target: only the engine's backends include SDL"
                status=1
                continue
                ;;
        esac
        to=$(dirname "$target")
        [ "$to" = "$from" ] && continue
        to_rank=$(rank "$to")
        if [ "$to_rank" -lt 0 ]; then
            if [ -f "$target" ]; then
                echo "$file includes $target: folder $to is not in the layer list"
                status=1
            fi
            continue
        fi
        if [ "$to_rank" -gt "$from_rank" ]; then
            echo "$file includes $target: $to sits above $from"
            status=1
        fi
    done < <(sed -n 's/^#include ["<]\([^">]*\)[">].*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort)
exit $status
