#!/usr/bin/env bash
# The main window's figures with a task file of 32,767 entries against an empty one: time from
# start to the window shown, peak memory (RSS), and the time of every switch between two view
# styles. Runs the real program on a private Xvfb. Usage: bench/startup/measure.sh [build dir]
# (default: build). Prints one line per figure.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
[ -x "$build/src/app/quibex" ] || { echo "no program at $build/src/app/quibex" >&2; exit 1; }
if [ -z "${DISPLAY:-}" ] || [ -z "${QUIBEX_BENCH_ON_XVFB:-}" ]; then
  export QUIBEX_BENCH_ON_XVFB=1
  exec "$root/tests/support/with-xvfb.sh" "$0" "$build"
fi

runs=${QUIBEX_BENCH_RUNS:-7}
caption="Quibex Task Scheduler 1.0"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" QUIBEX_TRACE=1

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

# One start: prints "<ms to shown> <peak RSS kB>", and with switches also the switch lines.
run_once() {
  local entries=$1 switches=$2 folder="$work/run-$1"
  rm -rf "$folder"
  mkdir -p "$folder/config"
  cp "$build/src/app/quibex" "$folder/quibex"
  cp "$work/tasks-$entries" "$folder/quibex.task"
  local start
  start=$(date +%s%N)
  XDG_CONFIG_HOME="$folder/config" /usr/bin/time -v -o "$folder/time" "$folder/quibex" \
    2>"$folder/trace" &
  local pid=$!
  local shown=""
  for _ in $(seq 1 300); do
    shown=$(awk '$1 == "quibex-trace" && $2 == "shown" { print $3 }' "$folder/trace")
    [ -n "$shown" ] && break
    sleep 0.05
  done
  [ -n "$shown" ] || { echo "the window was not shown" >&2; kill "$(pgrep -P "$pid")"; return 1; }
  if [ "$switches" = yes ]; then
    sleep 1
    local wid
    wid=$(xdotool search --name "^$caption\$" | head -1)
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
  fi
  # SIGTERM closes the program as its close box does; /usr/bin/time then writes its report.
  kill -TERM "$(pgrep -P "$pid")"
  wait "$pid" || true
  local rss
  rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$folder/time")
  echo "$(((shown - start) / 1000000)) $rss"
  awk '$2 == "view" { printf "switch %d %d %.1f\n", $3, $4, $5 / 1e6 }' "$folder/trace"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

make_task_file 0 "$work/tasks-0"
make_task_file 32767 "$work/tasks-32767"
for entries in 0 32767; do
  : >"$work/results-$entries"
  for _ in $(seq 1 "$runs"); do run_once "$entries" no >>"$work/results-$entries"; done
  echo "entries $entries: start to shown $(cut -d' ' -f1 "$work/results-$entries" | median) ms" \
    "(median of $runs), peak RSS $(cut -d' ' -f2 "$work/results-$entries" | median) kB"
done
empty=$(cut -d' ' -f1 "$work/results-0" | median)
full=$(cut -d' ' -f1 "$work/results-32767" | median)
echo "start-up ratio full/empty: $(awk -v a="$full" -v b="$empty" 'BEGIN { printf "%.2f", a / b }')"
echo "RSS difference: $(( ($(cut -d' ' -f2 "$work/results-32767" | median) - \
  $(cut -d' ' -f2 "$work/results-0" | median)) / 1024 )) MB"
for entries in 0 32767; do
  echo "view switches with $entries entries (from to ms):"
  run_once "$entries" yes | grep '^switch' | sed 's/^switch /  /'
done
