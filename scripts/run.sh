#!/usr/bin/env bash
# Builds Quibex and starts it. The task list is kept in build/src/app/quibex.task.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
exec build/src/app/quibex
