#!/usr/bin/env bash
# The main window's figures with task files of 32,767 never-due entries, one of the shared shape
# (every entry weekly at the same time, with the same last run) and one realistic (every kind,
# texts that differ from entry to entry), each against an empty one,
# on a private Xvfb with the real program, timed from X events by startup_probe (built beside
# the benchmarks): wall time from exec to the main window's map and first paint, the process's
# CPU time at the first paint, RSS 3 s after the first paint, the CPU time of the first tick
# (the CPU used between 0.4 s and 3 s after the first paint, where only the first tick runs),
# and the close (SIGTERM to exit) beside a raw write + fsync + rename of the same bytes in the
# same folder. Runs are interleaved (empty and full in turn, the order swapped each round);
# figures are medians, printed with their ratios. Then, unless QUIBEX_BENCH_SWITCHES=0, the
# time of every switch between two view styles.
#
# Usage: bench/startup/measure.sh [build dir]   (default: build; use a Release build)
# Environment: QUIBEX_BENCH_RUNS (rounds, default 7), QUIBEX_BENCH_DIR (parent of the work
# folder, default the temporary folder: put it on the disk the task file lives on),
# QUIBEX_BENCH_VERBOSE=1 (print each run's line).
work_name=startup uses_probe=1
. "$(dirname "$0")/common.sh" "$@"
runs=${QUIBEX_BENCH_RUNS:-7}

# Task files: never due while measured (weekly, three days away), the three types in turn.
day=$(LC_ALL=C date -d '+3 days' +%A)
make_task_file() {
  awk -v n="$1" -v day="$day" 'BEGIN {
    ORS = "\r\n"
    print "Quibex (Version 1.0)"; print n
    split("Program Message Keyboard", types, " ")
    for (i = 1; i <= n; i++) {
      type = types[(i - 1) % 3 + 1]
      detail = type == "Program" ? "/bin/true " i : type == "Message" ? "Message number " i \
                                 : "Active Window\001^s"
      print "Task number " i; print "Weekly"; print day; print "9:05AM"; print type
      print detail; print "12/18/2026 9:05:00 AM"; print "Successful"
    }
  }' >"$2"
}

# The realistic list (realistic-list.sh): nothing in it falls due while measured.
now_s=$(( 10#$(date +%H) * 3600 + 10#$(date +%M) * 60 + 10#$(date +%S) ))
[ "$now_s" -ge 1800 ] || { echo "run it after 0:30: the realistic list ran earlier today" >&2; exit 1; }
. "$root/bench/startup/realistic-list.sh"

# One folder per list, the program copied in once (the task file lives beside it): the empty
# list, the shared shape and the realistic list, both of 32,767 entries.
lists="0 32767 real"
for entries in $lists; do
  mkdir -p "$work/run-$entries"
  cp "$program" "$work/run-$entries/quibex"
  if [ "$entries" = real ]; then
    make_realistic_task_file 32767 "$work/tasks-$entries"
  else
    make_task_file "$entries" "$work/tasks-$entries"
  fi
  : >"$work/results-$entries"
done
: >"$work/raw-save"

# One start and close: appends the probe's line of name=value pairs to the list's results.
run_once() {
  local entries=$1 folder="$work/run-$1"
  rm -rf "$folder/config" "$folder"/quibex.task*
  mkdir -p "$folder/config"
  # Made anew for each run: its periodic entries ran minutes before now.
  if [ "$entries" = real ]; then
    make_realistic_task_file 32767 "$work/tasks-$entries"
  fi
  local line
  line=$(probe_once "$folder" "$work/tasks-$entries" 3000 "with $entries entries")
  [ "${QUIBEX_BENCH_VERBOSE:-}" = 1 ] && echo "  $entries: $line" >&2
  echo "$line" >>"$work/results-$entries"
}

for round in $(seq 1 "$runs"); do
  case $((round % 3)) in
    1) order="0 32767 real" ;;
    2) order="real 0 32767" ;;
    *) order="32767 real 0" ;;
  esac
  for entries in $order; do run_once "$entries"; done
  # The physical cost of the close's save, in the same folder, between the same runs.
  "$probe" save "$work/run-32767/quibex.task" 1 >>"$work/raw-save"
done

# The median of one field over a list's runs.
field() {
  tr ' ' '\n' <"$work/results-$2" | awk -F= -v k="$1" '$1 == k { print $2 }' | median
}
# The median of a difference of two fields over a list's runs.
span() {
  awk -v a="$1" -v b="$2" '{
    for (i = 1; i <= NF; i++) { split($i, p, "="); v[p[1]] = p[2] }
    print v[a] - v[b]
  }' "$work/results-$3" | median
}

for entries in $lists; do
  for key in map_ms paint_ms cpu_paint_ms rss_kb close_ms cpu_total_ms; do
    eval "${key}_$entries=$(field "$key" "$entries")"
  done
  eval "tick_$entries=$(span cpu_hold_ms cpu_settled_ms "$entries")"
done
raw=$(median <"$work/raw-save")

# The figures of one full list against the empty one.
report() {
  local f=$1
  local map=map_ms_$f paint=paint_ms_$f cpu=cpu_paint_ms_$f rss=rss_kb_$f tick=tick_$f
  local close=close_ms_$f total=cpu_total_ms_$f
  echo "start-up, $2 vs an empty list (medians of $runs interleaved runs):"
  printf '  %-34s %8s ms vs %8s ms  %sx\n' \
    "wall time, exec to map" "${!map}" "$map_ms_0" "$(calc %.2f "${!map} / $map_ms_0")" \
    "wall time, exec to first paint" "${!paint}" "$paint_ms_0" \
    "$(calc %.2f "${!paint} / $paint_ms_0")" \
    "CPU time, exec to first paint" "${!cpu}" "$cpu_paint_ms_0" \
    "$(calc %.2f "${!cpu} / $cpu_paint_ms_0")"
  printf '  %-34s %8s kB vs %8s kB  +%s MB\n' "RSS 3 s after the first paint" "${!rss}" \
    "$rss_kb_0" "$(calc %.1f "(${!rss} - $rss_kb_0) / 1024")"
  printf '  %-34s %8s ms vs %8s ms  +%s ms CPU\n' "CPU time of the first tick" "${!tick}" \
    "$tick_0" "$(calc %.2f "${!tick} - $tick_0")"
  printf '  %-34s %8s ms vs %8s ms  +%s ms; raw write + fsync + rename %s ms, + 5 ms = %s ms\n' \
    "close, SIGTERM to exit" "${!close}" "$close_ms_0" \
    "$(calc %.1f "${!close} - $close_ms_0")" "$raw" "$(calc %.1f "$raw + 5")"
  printf '  %-34s %8s ms vs %8s ms  %sx\n' "CPU time of the whole run" "${!total}" \
    "$cpu_total_ms_0" "$(calc %.2f "${!total} / $cpu_total_ms_0")"
}
report 32767 "32767 never-due entries of the shared shape"
report real "32767 never-due realistic entries"

[ "${QUIBEX_BENCH_SWITCHES:-1}" = 0 ] && exit 0

# View switches: the program reports each switch's time with QUIBEX_TRACE set.
switches() {
  local entries=$1 folder="$work/run-$1"
  rm -rf "$folder/config" "$folder"/quibex.task*
  mkdir -p "$folder/config"
  cp "$work/tasks-$entries" "$folder/quibex.task"
  QUIBEX_TRACE=1 XDG_CONFIG_HOME="$folder/config" "$folder/quibex" 2>"$folder/trace" &
  local pid=$!
  local wid
  wid=$(xdotool search --sync --onlyvisible --name "^$caption\$" | head -1)
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  # Every ordered pair once, starting from View Details.
  local from=3 count=0
  for to in 0 1 0 2 0 3 1 2 1 3 2 3; do
    [ "$to" = "$from" ] && continue
    xdotool mousemove $((X + 296)) $((Y + 26)) click 1
    sleep 0.3
    local steps=$((to - from)) key=Down
    [ "$steps" -lt 0 ] && steps=$((-steps)) && key=Up
    for _ in $(seq 1 "$steps"); do xdotool key "$key"; done
    xdotool key Return
    count=$((count + 1))
    for _ in $(seq 1 100); do
      [ "$(grep -c 'quibex-trace view' "$folder/trace")" -ge "$count" ] && break
      sleep 0.05
    done
    from=$to
  done
  kill -TERM "$pid"
  wait "$pid" || true
  awk '$2 == "view" { printf "  %d %d %.1f\n", $3, $4, $5 / 1e6 }' "$folder/trace"
}
for entries in $lists; do
  echo "view switches with the list $entries (from to ms):"
  switches "$entries"
done
