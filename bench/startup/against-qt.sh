#!/usr/bin/env bash
# The real program's CPU time from exec to its first paint against plain_table (built beside the
# benchmarks: a QMainWindow with a QTableView over a table model of the same file's lines), with
# the empty task file and with 32,767 realistic never-due entries (realistic-list.sh), on X11 (a
# private Xvfb, timed from X events by startup_probe as measure.sh does) and on Wayland (a
# headless sway of its own; both programs write their CPU time once their first paint has
# ended, through QUIBEX_BENCH_CPU_LOG). One warm-up of each, then QUIBEX_BENCH_RUNS (9)
# interleaved rounds, the order turned each round; medians, with the spread (lowest-highest).
# Goals: the empty file at most 1.1x, the realistic list at most 0.6x.
#
# With "instructions" as third argument it counts instead, under callgrind, the instructions to
# the end of the first paint (both programs end a part of the profile when they write "paint"):
# the count hardly moves with the machine's load, so it shows small steps; one warm-up (where
# fontconfig may rebuild its cache) and QUIBEX_BENCH_RUNS (here 1) rounds. Under callgrind a
# Wayland window is painted after the first tick, which a real start runs a second after the
# load: there the realistic list's count includes the first judging of every entry.
#
# Usage: bench/startup/against-qt.sh [build dir] [x11|wayland|both] [cpu|instructions]
#        (default: build, both, cpu)
set -euo pipefail
caption="Quibex Task Scheduler 1.0"

# One world's runs: prints "PROGRAM LIST CPU_MS" lines. Runs inside the session of that world:
# on Wayland as the session's user, with copies of the programs and the task files.
run_world() {
  local world=$1 quibex=$2 plain=$3 probe=$4 empty=$5 real=$6 runs=$7 measure=$8
  local w
  w=$(mktemp -d)
  # On Wayland the session's runtime folder holds the compositor's socket.
  if [ "$world" = x11 ]; then
    mkdir -p "$w/runtime" && chmod 700 "$w/runtime"
    export XDG_RUNTIME_DIR="$w/runtime"
  fi
  unset QUIBEX_TRACE
  one() {
    local program=$1 list=$2 file=$empty cpu=""
    [ "$list" = real ] && file=$real
    rm -rf "$w/run" && mkdir -p "$w/run/config"
    cp "$file" "$w/run/quibex.task"
    [ "$program" = quibex ] && cp "$quibex" "$w/run/quibex"
    local cmd=("$w/run/quibex")
    [ "$program" = plain ] && cmd=("$plain" "$w/run/quibex.task" "$caption")
    if [ "$measure" = instructions ]; then
      : >"$w/log"
      rm -f "$w/profile"*
      QUIBEX_BENCH_CPU_LOG="$w/log" XDG_CONFIG_HOME="$w/run/config" valgrind --tool=callgrind \
        --callgrind-out-file="$w/profile" "${cmd[@]}" >/dev/null 2>"$w/stderr" &
      local pid=$! i
      for i in $(seq 1200); do
        grep -q '^paint ' "$w/log" && [ -s "$w/profile.1" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
      kill -KILL "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      cpu=$(sed -n 's/^summary: //p' "$w/profile.1" 2>/dev/null || true)
    elif [ "$world" = x11 ]; then
      cpu=$(XDG_CONFIG_HOME="$w/run/config" "$probe" run --name "$caption" --hold 300 -- \
              "${cmd[@]}" 2>"$w/stderr" | tr ' ' '\n' | sed -n 's/^cpu_paint_ms=//p')
    else
      : >"$w/log"
      QUIBEX_BENCH_CPU_LOG="$w/log" XDG_CONFIG_HOME="$w/run/config" "${cmd[@]}" 2>"$w/stderr" &
      local pid=$! i
      for i in $(seq 600); do
        grep -q '^paint ' "$w/log" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
      cpu=$(sed -n 's/^paint //p' "$w/log")
      kill -TERM "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
    [ -n "$cpu" ] || { echo "$program with the $list list was not painted:" >&2; cat "$w/stderr" >&2; exit 1; }
    echo "$program $list $cpu"
  }
  for program in quibex plain; do
    for list in empty real; do one "$program" "$list" >/dev/null; done
  done
  local round order
  for round in $(seq "$runs"); do
    case $((round % 4)) in
      1) order="quibex:empty plain:empty quibex:real plain:real" ;;
      2) order="plain:real quibex:real plain:empty quibex:empty" ;;
      3) order="plain:empty quibex:empty plain:real quibex:real" ;;
      *) order="quibex:real plain:real quibex:empty plain:empty" ;;
    esac
    for item in $order; do one "${item%:*}" "${item#*:}"; done
  done
  rm -rf "$w"
}
if [ "${1:-}" = --inside ]; then
  shift
  run_world "$@"
  exit 0
fi

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
worlds=${2:-both}
measure=${3:-cpu}
case $measure in
  cpu) runs=${QUIBEX_BENCH_RUNS:-9} ;;
  instructions)
    runs=${QUIBEX_BENCH_RUNS:-1}
    command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; } ;;
  *) echo "measure cpu or instructions, not $measure" >&2; exit 2 ;;
esac
for tool in src/app/quibex bench/plain_table bench/startup_probe; do
  [ -x "$build/$tool" ] || { echo "no $tool in $build (build the benchmarks)" >&2; exit 1; }
done
now_s=$(( 10#$(date +%H) * 3600 + 10#$(date +%M) * 60 + 10#$(date +%S) ))
[ "$now_s" -ge 1800 ] || { echo "run it after 0:30: the realistic list ran earlier today" >&2; exit 1; }
. "$here/realistic-list.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/quibex-against-qt.XXXXXX")
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
printf 'Quibex (Version 1.0)\r\n0\r\n' >"$work/empty.task"

# The figures of one world, from its lines.
report() {
  local world=$1 results=$2
  local unit=ms scale=1 title="CPU time, exec to first paint"
  [ "$measure" = instructions ] &&
    unit=M scale=1e6 title="Instructions, exec to the end of the first paint"
  echo "$title, on $world (medians of $runs interleaved runs, lowest-highest):"
  local list
  for list in empty real; do
    local q p
    q=$(awk -v l="$list" -v s="$scale" '$1 == "quibex" && $2 == l { print $3 / s }' "$results" | sort -g)
    p=$(awk -v l="$list" -v s="$scale" '$1 == "plain" && $2 == l { print $3 / s }' "$results" | sort -g)
    local mq mp
    mq=$(echo "$q" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
    mp=$(echo "$p" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
    local goal=1.1 what="the empty file"
    [ "$list" = real ] && goal=0.6 what="32,767 realistic entries"
    printf "  %-26s Quibex %7.1f $unit (%s-%s)  plain Qt %7.1f $unit (%s-%s)  %.3fx (goal: at most %sx)\n" \
      "$what" "$mq" "$(echo "$q" | head -1)" "$(echo "$q" | tail -1)" \
      "$mp" "$(echo "$p" | head -1)" "$(echo "$p" | tail -1)" "$(awk "BEGIN { print $mq / $mp }")" "$goal"
  done
}

for world in x11 wayland; do
  [ "$worlds" = both ] || [ "$worlds" = "$world" ] || continue
  # Made just before the world's runs: its periodic entries ran minutes before now.
  make_realistic_task_file 32767 "$work/real.task"
  chmod 644 "$work/real.task" "$work/empty.task"
  if [ "$world" = x11 ]; then
    "$root/tests/support/with-xvfb.sh" bash "$0" --inside x11 "$build/src/app/quibex" \
      "$build/bench/plain_table" "$build/bench/startup_probe" "$work/empty.task" \
      "$work/real.task" "$runs" "$measure" >"$work/results-x11"
  else
    "$root/tests/support/with-sway.sh" bash "$0" --inside wayland "$build/src/app/quibex" \
      "$build/bench/plain_table" "$build/bench/startup_probe" "$work/empty.task" \
      "$work/real.task" "$runs" "$measure" >"$work/results-wayland"
  fi
  report "$world" "$work/results-$world"
done
