#!/usr/bin/env bash
# The long soak of the automated player: endless games played through the game
# screen with the records checked after each, printing games per second and
# the resident memory every 100 games, and any failure with its seed.
#   scripts/soak.sh [--games N] [--monkey-seconds S] [--seed K] [--preset P]
# Defaults: 10000 games, seed 7, the release build (built first).
set -euo pipefail
cd "$(dirname "$0")/.."
games=10000
monkey_seconds=3600
seed=7
preset=release
while [ $# -gt 0 ]; do
  case "$1" in
    --games) games=$2; shift 2 ;;
    --monkey-seconds) monkey_seconds=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --preset) preset=$2; shift 2 ;;
    -h|--help) sed -n '2,6p' "$0"; exit 0 ;;
    *) echo "soak.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
case "$games$monkey_seconds$seed" in
  *[!0-9]*) echo "soak.sh: --games, --monkey-seconds and --seed take whole numbers" >&2; exit 2 ;;
esac
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target test_player assets >/dev/null
cd "build/$preset/tests"
KELVARA_SOAK_GAMES=$games KELVARA_PLAYER_SEED=$seed ./test_player --gtest_filter=PlayerGames.Soak --gtest_brief=1
if [ "$monkey_seconds" -gt 0 ]; then
  echo "soak.sh: the monkey is not part of this build yet; $monkey_seconds s of it skipped" >&2
fi
