#!/usr/bin/env bash
# Builds the game (release) and starts it. Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target kelvara
exec build/release/app/kelvara "$@"
