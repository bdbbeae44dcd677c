#!/usr/bin/env bash
# Tests the browser build in Debian's Chromium, headless: builds the page
# (scripts/web.sh build), takes the headless program's picture of the first
# screen as the reference, serves the page on the loopback address twice (as
# is, where it runs without threads, and cross-origin isolated, where it runs
# the threaded program), starts the browser with its DevTools port and runs
# the checks of tests/web/ against it (tests/web/run.py: Python's standard
# library speaks the DevTools protocol). "scripts/web-test.sh -k TEXT" runs
# only the checks whose name contains TEXT.
# Measurements (download size, times, frame cost) go to build/web/measures.json.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web.sh build

work=$(mktemp -d)
server_pid=""
isolated_pid=""
checks_pid=""
browser_pid=""
cleanup() {
    for pid in "$browser_pid" "$server_pid" "$isolated_pid" "$checks_pid"; do
        [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    # The browser's helper processes may still be writing into its profile
    # for a moment after it has ended.
    for _ in 1 2 3 4 5 6; do
        rm -rf "$work" 2>/dev/null && break
        sleep 0.5
    done
}
trap cleanup EXIT

reference=build/web/first-screen.png
cmake --build --preset release --target kelvara
build/release/app/kelvara --headless --data-dir "$work/native-data" --lang en \
    --screenshot "$reference" --after 3 >/dev/null

python3 scripts/web/serve.py build/web/site 0 --quiet >"$work/server.log" 2>&1 &
server_pid=$!
python3 scripts/web/serve.py build/web/site 0 --quiet --isolated >"$work/isolated.log" 2>&1 &
isolated_pid=$!
# Pages of the checks' own (build/web/checks/), e.g. the label wrapping table.
python3 scripts/web/serve.py build/web/checks 0 --quiet >"$work/checks.log" 2>&1 &
checks_pid=$!

browser=${KELVARA_CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}
if [ -z "$browser" ]; then
    echo "no chromium on PATH (scripts/deps.sh web installs Debian's; KELVARA_CHROMIUM names another)" >&2
    exit 1
fi
flags=(--headless=new --disable-gpu --disable-quic --no-first-run --disable-background-networking
    --disable-component-update --disable-sync --disable-extensions --mute-audio
    --lang=en-US
    --user-data-dir="$work/profile" --remote-debugging-port=0)
# Chromium's sandbox refuses to start as root; users' runs keep it.
if [ "$(id -u)" -eq 0 ]; then
    flags+=(--no-sandbox)
fi
"$browser" "${flags[@]}" about:blank >"$work/browser.log" 2>&1 &
browser_pid=$!

wait_for() {
    local what=$1 test=$2
    for _ in $(seq 300); do
        if eval "$test"; then return 0; fi
        sleep 0.1
    done
    echo "$what did not start" >&2
    cat "$work"/*.log >&2
    exit 1
}
wait_for "the page server" 'grep -q "^serving" "$work/server.log"'
wait_for "the isolated page server" 'grep -q "^serving" "$work/isolated.log"'
wait_for "the checks' server" 'grep -q "^serving" "$work/checks.log"'
wait_for "the browser" '[ -s "$work/profile/DevToolsActivePort" ]'
served_at() { sed -n 's|.*\(http://127.0.0.1:[0-9]*/\).*|\1|p' "$1"; }

measures=build/web/measures.json
rm -f "$measures"
KELVARA_DEBUG_PORT=$(head -1 "$work/profile/DevToolsActivePort") \
    KELVARA_PAGE_URL="$(served_at "$work/server.log")" KELVARA_ISOLATED_URL="$(served_at "$work/isolated.log")" \
    KELVARA_CHECKS_URL="$(served_at "$work/checks.log")" \
    KELVARA_REFERENCE="$reference" KELVARA_MEASURES="$measures" \
    python3 -B tests/web/run.py "$@"
python3 - "$measures" build/web/site <<'PY'
import gzip, json, pathlib, sys
measures = pathlib.Path(sys.argv[1])
site = pathlib.Path(sys.argv[2])
data = json.loads(measures.read_text()) if measures.exists() else {}
for name in ("index.wasm", "index.data", "index.js", "index.html",
             "index-mt.wasm", "index-mt.data", "index-mt.js", "index-mt.worker.js"):
    raw = (site / name).read_bytes()
    data[f"{name} bytes"] = len(raw)
    data[f"{name} gzip bytes"] = len(gzip.compress(raw, 9))
measures.write_text(json.dumps(data, indent=2))
print("measures:", json.dumps(data))
PY
