#!/usr/bin/env bash
# The catch-up of the real program: N Message tasks fell due while it was not running, "ask
# before running" is off, and the program runs them all at its first tick, each line going to
# the real message center, on a private Xvfb. The figure is the program's CPU time (user +
# system, from /proc) once every task is stamped "Successful" in the saved file, minus the CPU
# time of the same program with the same list in which nothing is due (it ran every task today
# already), taken once its first tick is over; medians of QUIBEX_BENCH_RUNS (3) runs each. Prints one line per N and the growth exponent
# between the two largest N, with the n log n check against the smallest.
#
# Usage: bench/startup/catch-up.sh [build dir] [N...]   (default: build, 1000 4000 32767)
# The texts are realistic: distinct names, run times, last runs and message texts.
work_name=catch-up
. "$(dirname "$0")/common.sh" "$@"
counts=("${@:2}")
[ ${#counts[@]} -gt 0 ] || counts=(1000 4000 32767)
minutes_now=$(( 10#$(date +%H) * 60 + 10#$(date +%M) ))
[ "$minutes_now" -ge 30 ] || { echo "run it after 0:30: the tasks fall due earlier today" >&2; exit 1; }
today=$(date +%-m/%-d/%Y)
yesterday=$(date -d yesterday +%-m/%-d/%Y)

# N daily Message tasks with run times spread over today before now; "due" ones last ran
# yesterday, the others today after their run time.
make_task_file() {
  awk -v n="$1" -v due="$2" -v span="$((minutes_now - 1))" -v today="$today" \
      -v yesterday="$yesterday" 'BEGIN {
    ORS = "\r\n"
    split("Water the plants|Call the dentist about Tuesday|Stand up and stretch|Back up the photos to the external disk|Pay the electricity bill|Check the build server|Take the medicine with water|Reply to the letters from the bank", texts, "|")
    print "Quibex (Version 1.0)"; print n
    for (i = 1; i <= n; i++) {
      m = (i * 37) % span
      h = int(m / 60); mm = m % 60
      ap = h < 12 ? "AM" : "PM"; h12 = h % 12; if (h12 == 0) h12 = 12
      runtime = sprintf("%d:%02d%s", h12, mm, ap)
      s = (i * 7) % 60
      if (due) {
        lh = (i * 13) % 24; lap = lh < 12 ? "AM" : "PM"; l12 = lh % 12; if (l12 == 0) l12 = 12
        last = sprintf("%s %d:%02d:%02d %s", yesterday, l12, (i * 11) % 60, s, lap)
        status = "Successful"
      } else {
        lm = m + 1; lh = int(lm / 60); lap = lh < 12 ? "AM" : "PM"; l12 = lh % 12; if (l12 == 0) l12 = 12
        last = sprintf("%s %d:%02d:%02d %s", today, l12, lm % 60, s, lap)
        status = "Successful"
      }
      print texts[(i - 1) % 8 + 1] " (" i ")"; print "Daily"; print ""; print runtime
      print "Message"; print texts[(i * 5) % 8 + 1] ", reminder number " i " of the day"
      print last; print (due ? "New" : status)
    }
  }' >"$3"
}

# The CPU time of every thread of the process so far, in ms, from the scheduler's nanoseconds
# (finer than the clock ticks of /proc/PID/stat).
cpu_ms() { cat /proc/"$1"/task/*/schedstat | awk '{ ns += $1 } END { printf "%.1f", ns / 1e6 }'; }

# One run: prints the program's CPU time in ms once the list is caught up (or, with nothing
# due, once the first tick is over).
run_once() {
  local entries=$1 due=$2 folder="$work/run-$1-$2"
  mkdir -p "$folder/config/Quibex"
  cp "$program" "$folder/quibex"
  printf '[Task]\nAskBeforeRun=N\n' >"$folder/config/Quibex/Quibex.ini"
  make_task_file "$entries" "$due" "$folder/quibex.task"
  XDG_CONFIG_HOME="$folder/config" "$folder/quibex" 2>"$folder/stderr" &
  local pid=$!
  timeout 120 xdotool search --sync --onlyvisible --name "^$caption\$" >/dev/null
  if [ "$due" = 1 ]; then
    local deadline=$((SECONDS + 7200))
    until [ "$(tr -d '\r' <"$folder/quibex.task" 2>/dev/null | grep -c '^Successful$')" -ge "$entries" ]; do
      [ $SECONDS -lt $deadline ] || { echo "the catch-up of $entries never ended" >&2; break; }
      sleep 1
    done
  else
    sleep 3
  fi
  local cpu
  cpu=$(cpu_ms "$pid")
  kill -TERM "$pid"
  wait "$pid" || true
  echo "$cpu"
}

runs=${QUIBEX_BENCH_RUNS:-3}
declare -A catchup
for n in "${counts[@]}"; do
  idles=() fulls=()
  for _ in $(seq "$runs"); do
    idles+=("$(run_once "$n" 0)")
    fulls+=("$(run_once "$n" 1)")
  done
  idle=$(printf '%s\n' "${idles[@]}" | median)
  full=$(printf '%s\n' "${fulls[@]}" | median)
  catchup[$n]=$(awk -v a="$full" -v b="$idle" 'BEGIN { printf "%.1f", a - b }')
  echo "catch-up of $n due Message tasks: ${catchup[$n]} ms CPU (medians of $runs: run $full ms, nothing due $idle ms)"
done
if [ ${#counts[@]} -ge 2 ]; then
  a=${counts[-2]} b=${counts[-1]} s=${counts[0]}
  awk -v a="$a" -v b="$b" -v s="$s" -v ta="${catchup[$a]}" -v tb="${catchup[$b]}" \
      -v ts="${catchup[$s]}" 'BEGIN {
    printf "growth exponent %d to %d: %.2f (goal: at most 1.15)\n", a, b, log(tb / ta) / log(b / a)
    scaled = ts * (b * log(b)) / (s * log(s))
    printf "%d vs n log n scaled from %d: %.2fx (goal: at most 1.2x)\n", b, s, tb / scaled
  }'
fi
