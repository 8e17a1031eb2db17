#!/usr/bin/env bash
# Builds only the program and starts it. Run from the build folder, the task list is kept in
# build/src/app/quibex.task.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh --run
exec build/src/app/quibex
