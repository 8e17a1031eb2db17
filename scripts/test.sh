#!/usr/bin/env bash
# Builds Quibex and runs every test (--sanitize: under AddressSanitizer and UBSan).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh "$@"
dir=build
[ "${1:-}" = "--sanitize" ] && dir=build-asan
# Tests need a private runtime folder; window tests start their own Xvfb or run offscreen.
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "$XDG_RUNTIME_DIR" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  chmod 700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
fi
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 300
