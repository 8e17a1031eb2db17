#!/usr/bin/env bash
# A task file of 8 entries of every type, the first one's message text 50 MB long, against the
# same file with that text cut to 100 bytes: the real program's start-up (exec to the main
# window's first paint, wall and CPU) and close (SIGTERM to exit), timed from X events by
# startup_probe on a private Xvfb, beside a raw read of the 50 MB file (warm cache, cat to
# /dev/null) and the raw write + fsync + rename of its bytes. Medians of QUIBEX_BENCH_RUNS (5)
# interleaved runs. The goal: start-up and close of the long file at most 1.5x the short one's
# plus the raw read (for the close, which writes the file again, the raw save).
#
# Usage: bench/startup/long-field.sh [build dir] [MB]   (default: build, 50)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
megabytes=${2:-50}
program=$build/src/app/quibex
probe=$build/bench/startup_probe
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }
[ -x "$probe" ] || { echo "no startup_probe at $probe (build the benchmarks)" >&2; exit 1; }
if [ -z "${DISPLAY:-}" ] || [ -z "${QUIBEX_BENCH_ON_XVFB:-}" ]; then
  export QUIBEX_BENCH_ON_XVFB=1
  exec "$root/tests/support/with-xvfb.sh" "$0" "$build" "$megabytes"
fi

runs=${QUIBEX_BENCH_RUNS:-5}
caption="Quibex Task Scheduler 1.0"
work=$(mktemp -d "${QUIBEX_BENCH_DIR:-${TMPDIR:-/tmp}}/quibex-long-field.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
day=$(LC_ALL=C date -d '+3 days' +%A)

# Eight never-due weekly entries; the first one's message text has the given number of bytes.
make_task_file() {
  {
    printf 'Quibex (Version 1.0)\r\n8\r\n'
    printf 'Long message\r\nWeekly\r\n%s\r\n9:05AM\r\nMessage\r\n' "$day"
    head -c "$1" /dev/zero | tr '\0' 'x'
    printf '\r\n12/18/2026 9:05:00 AM\r\nSuccessful\r\n'
    for i in 2 3 4 5 6 7 8; do
      case $((i % 3)) in
        0) type=Program detail="/bin/true $i" ;;
        1) type=Message detail="Message number $i" ;;
        *) type=Keyboard detail=$'Active Window\001^s' ;;
      esac
      printf 'Task number %s\r\nWeekly\r\n%s\r\n9:05AM\r\n%s\r\n%s\r\n' "$i" "$day" "$type" "$detail"
      printf '12/18/2026 9:05:00 AM\r\nSuccessful\r\n'
    done
  } >"$2"
}

for list in long short; do
  mkdir -p "$work/run-$list"
  cp "$program" "$work/run-$list/quibex"
  : >"$work/results-$list"
done
make_task_file $((megabytes * 1024 * 1024)) "$work/tasks-long"
make_task_file 100 "$work/tasks-short"
: >"$work/raw-read"
: >"$work/raw-save"

run_once() {
  local list=$1 folder="$work/run-$1"
  rm -rf "$folder/config" "$folder"/quibex.task*
  mkdir -p "$folder/config"
  cp "$work/tasks-$list" "$folder/quibex.task"
  local line
  line=$(XDG_CONFIG_HOME="$folder/config" "$probe" run --name "$caption" --settle 400 \
    --hold 2000 -- "$folder/quibex" 2>"$folder/stderr") || {
    echo "run with the $list field failed:" >&2
    cat "$folder/stderr" >&2
    return 1
  }
  cmp -s "$work/tasks-$list" "$folder/quibex.task" ||
    echo "warning: the task file with the $list field changed at close" >&2
  echo "$line" >>"$work/results-$list"
}

for round in $(seq 1 "$runs"); do
  if [ $((round % 2)) = 1 ]; then order="long short"; else order="short long"; fi
  for list in $order; do run_once "$list"; done
  start=$(date +%s%N)
  cat "$work/run-long/quibex.task" >/dev/null
  echo $((($(date +%s%N) - start) / 1000)) | awk '{ printf "%.2f\n", $1 / 1000 }' >>"$work/raw-read"
  "$probe" save "$work/run-long/quibex.task" 1 >>"$work/raw-save"
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
field() {
  tr ' ' '\n' <"$work/results-$2" | awk -F= -v k="$1" '$1 == k { print $2 }' | median
}
calc() { awk "BEGIN { printf \"$1\", $2 }"; }
read_ms=$(median <"$work/raw-read")
save_ms=$(median <"$work/raw-save")
echo "a $megabytes MB message text vs 100 bytes (medians of $runs interleaved runs);"
echo "raw read of the long file $read_ms ms, raw write + fsync + rename $save_ms ms:"
for key in paint_ms cpu_paint_ms close_ms; do
  long=$(field "$key" long)
  short=$(field "$key" short)
  # The close writes the whole file again: its physical cost is the raw save.
  extra=$read_ms what="read"
  [ "$key" = close_ms ] && extra=$save_ms what="save"
  printf '  %-14s %9s ms vs %8s ms; 1.5x that + the raw %s = %s ms: %s\n' \
    "$key" "$long" "$short" "$what" "$(calc %.1f "1.5 * $short + $extra")" \
    "$(awk -v l="$long" -v s="$short" -v e="$extra" 'BEGIN { print l <= 1.5 * s + e ? "within" : "over" }')"
done
