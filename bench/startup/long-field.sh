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
work_name=long-field uses_probe=1
. "$(dirname "$0")/common.sh" "$@"
megabytes=${2:-50}
runs=${QUIBEX_BENCH_RUNS:-5}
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
  local line
  line=$(probe_once "$work/run-$1" "$work/tasks-$1" 2000 "with the $1 field")
  echo "$line" >>"$work/results-$1"
}

for round in $(seq 1 "$runs"); do
  if [ $((round % 2)) = 1 ]; then order="long short"; else order="short long"; fi
  for list in $order; do run_once "$list"; done
  start=$(date +%s%N)
  cat "$work/run-long/quibex.task" >/dev/null
  echo $((($(date +%s%N) - start) / 1000)) | awk '{ printf "%.2f\n", $1 / 1000 }' >>"$work/raw-read"
  "$probe" save "$work/run-long/quibex.task" 1 >>"$work/raw-save"
done

field() {
  tr ' ' '\n' <"$work/results-$2" | awk -F= -v k="$1" '$1 == k { print $2 }' | median
}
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
