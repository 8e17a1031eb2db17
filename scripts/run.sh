#!/usr/bin/env bash
# Builds only the program, installs it into build/stage and starts that copy, so that it behaves
# as an installed Quibex: it keeps your per-user task file ($XDG_DATA_HOME/Quibex/quibex.task),
# and when an installed Quibex already runs for you it brings that window to the front instead.
# (build/src/app/quibex, run from its own folder, keeps the list beside itself.)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh --run
cmake --install build --prefix "$PWD/build/stage" >/dev/null
exec build/stage/bin/quibex
