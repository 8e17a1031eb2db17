#!/usr/bin/env bash
# Configures and builds into build/ (or build-asan/ with --sanitize) with all cores.
set -euo pipefail
cd "$(dirname "$0")/.."
"$PWD/scripts/install-deps.sh"
dir=build
options=()
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan
  options+=(-DQUIBEX_SANITIZE=ON -DQUIBEX_BENCHMARKS=OFF)
fi
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
