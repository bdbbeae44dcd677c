#!/usr/bin/env bash
# Checks that a node's frame cache stays private to the frame
# (engine/src/core/frame/): no file outside it names the cache, its types or
# its fields, and no file outside it defines a member of Frame. node.h
# declares the cache and reads the visit's colour for the draw hooks; the
# setters only send Frame's notices. Prints each breach; exits 1 if any.
set -euo pipefail
cd "$(dirname "$0")/.."

room=engine/src/core/frame/
header=engine/include/engine/node.h

status=0
while IFS= read -r file; do
    case "$file" in "$room"*) continue ;; esac
    while IFS= read -r hit; do
        line=${hit%%:*}
        text=${hit#*:}
        if [ "$file" = "$header" ]; then
            # The declarations, and the draw hooks' view of the visit's colour.
            case "$text" in
                *"FrameCache _frameCache;"* | *"struct ChildIndex;"* | *"std::unique_ptr<ChildIndex> childIndex;"* | \
                    *"return _frameCache.visitOpacity; }"* | *"return _frameCache.visitColor; }"* | \
                    *"reads and writes _frameCache"*)
                    continue ;;
            esac
        fi
        echo "$file:$line: the frame cache is private to $room: $text"
        status=1
    done < <(grep -nE '_frameCache|Node::FrameCache|ChildIndex|ChildBounds[&* >]|childBounds\(' "$file" || true)
    while IFS= read -r hit; do
        echo "$file:${hit%%:*}: members of Frame are defined in $room only"
        status=1
    done < <(grep -nE '^[A-Za-z].*[^:]\bFrame::[A-Za-z]+\(.*\)[^;]*\{' "$file" || true)
done < <(find app bench engine fuzz game tests tools web \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)
exit $status
