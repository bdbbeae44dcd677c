#!/usr/bin/env bash
# The long soak: the automated player's endless games, with the records
# checked after each and games per second and resident memory every 100
# games; then the monkey's random input over every screen for a stretch of
# real time, with steps per second and resident memory every 100,000 steps.
# Any failure prints its seed (and the monkey's step, with the command that
# replays it).
#   scripts/soak.sh [--games N] [--monkey-seconds S] [--seed K] [--steps N] [--preset P]
# Defaults: 10000 games, 3600 s of monkey, seed 7, the release build (built
# first). --steps N runs exactly N monkey steps instead of S seconds: the
# same seed and steps replay a run step for step.
set -euo pipefail
cd "$(dirname "$0")/.."
games=10000
monkey_seconds=3600
monkey_steps=0
seed=7
preset=release
while [ $# -gt 0 ]; do
  case "$1" in
    --games) games=$2; shift 2 ;;
    --monkey-seconds) monkey_seconds=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --steps) monkey_steps=$2; shift 2 ;;
    --preset) preset=$2; shift 2 ;;
    -h|--help) sed -n '2,11p' "$0"; exit 0 ;;
    *) echo "soak.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
case "$games$monkey_seconds$monkey_steps$seed" in
  *[!0-9]*) echo "soak.sh: --games, --monkey-seconds, --steps and --seed take whole numbers" >&2; exit 2 ;;
esac
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target test_player test_monkey assets >/dev/null
cd "build/$preset/tests"
status=0
if [ "$games" -gt 0 ]; then
  KELVARA_SOAK_GAMES=$games KELVARA_PLAYER_SEED=$seed ./test_player --gtest_filter=PlayerGames.Soak \
    --gtest_brief=1 || status=1
fi
if [ "$monkey_steps" -gt 0 ]; then
  KELVARA_MONKEY_STEPS=$monkey_steps KELVARA_MONKEY_SEED=$seed ./test_monkey --gtest_filter=MonkeyRun.Long \
    --gtest_brief=1 || status=1
elif [ "$monkey_seconds" -gt 0 ]; then
  KELVARA_MONKEY_SECONDS=$monkey_seconds KELVARA_MONKEY_SEED=$seed ./test_monkey \
    --gtest_filter=MonkeyRun.Long --gtest_brief=1 || status=1
fi
exit $status
