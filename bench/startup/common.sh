# What the start-up benchmarks share. A script sets work_name (its work folder's prefix) and,
# when it runs the program under startup_probe, uses_probe=1, then sources this file with its
# own arguments, the first of which is the build folder (default build/):
#   . "$(dirname "$0")/common.sh" "$@"
# The script then runs again on a private Xvfb unless it already runs on one. It gets $root,
# $build, $program, $probe, $caption, a work folder $work removed at exit with a private runtime
# folder, median and calc, and probe_once, one start and close of the real program.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
program=$build/src/app/quibex
probe=$build/bench/startup_probe
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }
if [ "${uses_probe:-0}" = 1 ] && [ ! -x "$probe" ]; then
  echo "no startup_probe at $probe (build the benchmarks)" >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] || [ -z "${QUIBEX_BENCH_ON_XVFB:-}" ]; then
  export QUIBEX_BENCH_ON_XVFB=1
  exec "$root/tests/support/with-xvfb.sh" "$0" "$build" "${@:2}"
fi

caption="Quibex Task Scheduler 1.0"
work=$(mktemp -d "${QUIBEX_BENCH_DIR:-${TMPDIR:-/tmp}}/quibex-$work_name.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
unset QUIBEX_TRACE

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
calc() { awk "BEGIN { printf \"$1\", $2 }"; }

# probe_once FOLDER TASKS HOLD_MS WHAT: FOLDER/quibex started on a copy of TASKS with new
# settings and closed HOLD_MS after its first paint; prints the probe's line of name=value pairs.
# Nothing is due, so the close must write back the very same bytes; WHAT names the run in what
# it reports.
probe_once() {
  local folder=$1 tasks=$2 hold=$3 what=$4
  rm -rf "$folder/config" "$folder"/quibex.task*
  mkdir -p "$folder/config"
  cp "$tasks" "$folder/quibex.task"
  XDG_CONFIG_HOME="$folder/config" "$probe" run --name "$caption" --settle 400 \
    --hold "$hold" -- "$folder/quibex" 2>"$folder/stderr" || {
    echo "run $what failed:" >&2
    cat "$folder/stderr" >&2
    return 1
  }
  cmp -s "$tasks" "$folder/quibex.task" ||
    echo "warning: the task file $what changed at close" >&2
}
