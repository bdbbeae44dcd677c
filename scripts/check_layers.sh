#!/usr/bin/env bash
# Checks that the game's folders include each other in one direction only:
# every include of another game folder must point at a folder listed before
# the including one. Prints each include that breaks the order; exits 1 if any.
set -euo pipefail
cd "$(dirname "$0")/../game"

# Lowest first; the same order as the table in game/README.md.
layers=(minefield/board host texts records media ui config widgets minefield dialogs screens/base game_screen screens)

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
        to=$(dirname "$target")
        [ "$to" = "$from" ] && continue
        to_rank=$(rank "$to")
        [ "$to_rank" -lt 0 ] && continue  # engine headers and the like
        if [ "$to_rank" -gt "$from_rank" ]; then
            echo "$file includes $target: $to sits above $from"
            status=1
        fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort)
exit $status
