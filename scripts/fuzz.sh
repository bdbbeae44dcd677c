#!/usr/bin/env bash
# Fuzzes the record-container decoders with libFuzzer (clang-14), under
# AddressSanitizer and UndefinedBehaviorSanitizer: builds both targets,
# replays the stored corpus in fuzz/corpus/, then fuzzes each target for
# KELVARA_FUZZ_SECONDS (default 60) seconds. Any crash, sanitizer report or
# failed check stops the script with a non-zero status.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

seconds=${KELVARA_FUZZ_SECONDS:-60}
out=build/fuzz
mkdir -p "$out"
flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
       -Igame -Iengine/include -Wall -Wextra -Werror)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# target name, corpus folder
targets=("fixed_record fixed" "record_list list")
passed=0
for entry in "${targets[@]}"; do
  read -r target corpus <<<"$entry"
  echo "== fuzz: building ${target}_fuzzer"
  clang++-14 "${flags[@]}" "fuzz/${target}_fuzzer.cpp" fuzz/container_mutator.cpp game/records/save_codec.cpp \
    -lz -o "$out/${target}_fuzzer"

  echo "== fuzz: replaying fuzz/corpus/$corpus"
  "$out/${target}_fuzzer" -runs=0 "fuzz/corpus/$corpus"
  passed=$((passed + 1))

  echo "== fuzz: ${target}_fuzzer for ${seconds}s"
  work="$out/corpus-$corpus"
  rm -rf "$work" && cp -r "fuzz/corpus/$corpus" "$work"
  log="$out/${target}.log"
  if ! "$out/${target}_fuzzer" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$out/${target}-" "$work" >"$log" 2>&1; then
    grep -v '^#[0-9]' "$log" | tail -n 80
    echo "fuzz: ${target}_fuzzer failed; the whole log is $log"
    echo "fuzz: $passed passed, 1 failed"
    exit 1
  fi
  tail -n 6 "$log"
  passed=$((passed + 1))
done
echo "fuzz: $passed passed, 0 failed"
