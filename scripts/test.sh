#!/usr/bin/env bash
# Builds everything under a preset (default: release) and runs the whole test suite.
#   scripts/test.sh            release build, all tests
#   scripts/test.sh asan       AddressSanitizer + UndefinedBehaviorSanitizer
#   scripts/test.sh tsan       ThreadSanitizer (tests labelled "threads")
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
scripts/deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset"
