#!/usr/bin/env bash
# Builds the fuzz targets into build-fuzz/ with clang and runs each for N seconds (default 30)
# on a fresh copy of its corpus, as many at once as there are cores. Fails when a target
# crashes or breaks its invariant; the input that did it is kept in build-fuzz/artifacts/.
# Usage: fuzz/run.sh [seconds] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(task_file seconds_to_run send_keys command_line editor_rules key_recorder)
dir=build-fuzz
scripts/install-deps.sh

CC=${FUZZ_CC:-clang} CXX=${FUZZ_CXX:-clang++} \
  cmake -S . -B "$dir" -DQUIBEX_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

run() {
  local target=$1 corpus="$dir/corpus/$1" artifacts="$dir/artifacts/$1/"
  rm -rf "$corpus" "$artifacts"
  mkdir -p "$corpus" "$artifacts"
  cp fuzz/corpus/"$target"/* "$corpus"/
  "$dir/fuzz/fuzz_$target" "$corpus" -dict="fuzz/$target.dict" -max_total_time="$seconds" \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts" \
    >"$dir/logs/$target.log" 2>&1
}

mkdir -p "$dir/logs"
declare -A pids
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
  run "$target" &
  pids[$target]=$!
done
failed=0
for target in "${targets[@]}"; do
  if wait "${pids[$target]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/logs/$target.log")
    echo "fuzz $target: ${runs:-?} runs in ${seconds} s, no crash"
  else
    failed=1
    echo "fuzz $target: FAILED (log $dir/logs/$target.log, input in $dir/artifacts/$target/)"
    tail -n 40 "$dir/logs/$target.log"
  fi
done
exit $failed
