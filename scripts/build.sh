#!/usr/bin/env bash
# Configures and builds into build/ with all cores: everything by default, with --sanitize under
# AddressSanitizer and UBSan into build-asan/, with --run only the program (no tests, no
# benchmarks, so neither GTest, Google Benchmark nor Xvfb is needed).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
options=(-DQUIBEX_BUILD_TESTS=ON -DQUIBEX_BENCHMARKS=ON)
case "${1:-}" in
  --sanitize) dir=build-asan; options=(-DQUIBEX_SANITIZE=ON -DQUIBEX_BUILD_TESTS=ON -DQUIBEX_BENCHMARKS=OFF) ;;
  --run) options=(-DQUIBEX_BUILD_TESTS=OFF -DQUIBEX_BENCHMARKS=OFF) ;;
esac
"$PWD/scripts/install-deps.sh" ${1:+"$1"}
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
