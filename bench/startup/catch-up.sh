#!/usr/bin/env bash
# The catch-up of the real program: N Message tasks fell due while it was not running, "ask
# before running" is off, and the program runs them all at its first tick, each line going to
# the real message center, on a private Xvfb. The figure is measured within one run, by the
# program itself (QUIBEX_BENCH_CPU_LOG): its CPU time (every thread) when the last line is in
# the message center minus its CPU time when the first tick starts; medians of
# QUIBEX_BENCH_RUNS (5) runs, with the spread. Prints one line per N and the growth exponent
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

# One run: prints the program's CPU time in ms from the start of its first tick to its last
# line in the message center, once every task is stamped "Successful" in the saved file.
run_once() {
  local entries=$1 folder="$work/run-$1"
  rm -rf "$folder"
  mkdir -p "$folder/config/Quibex"
  cp "$program" "$folder/quibex"
  printf '[Task]\nAskBeforeRun=N\n' >"$folder/config/Quibex/Quibex.ini"
  make_task_file "$entries" 1 "$folder/quibex.task"
  : >"$folder/cpu"
  QUIBEX_BENCH_CPU_LOG="$folder/cpu" XDG_CONFIG_HOME="$folder/config" "$folder/quibex" \
    2>"$folder/stderr" &
  local pid=$!
  timeout 120 xdotool search --sync --onlyvisible --name "^$caption\$" >/dev/null
  local deadline=$((SECONDS + 7200))
  until [ "$(tr -d '\r' <"$folder/quibex.task" 2>/dev/null | grep -c '^Successful$')" -ge "$entries" ]; do
    [ $SECONDS -lt $deadline ] || { echo "the catch-up of $entries never ended" >&2; break; }
    sleep 0.2
  done
  kill -TERM "$pid"
  wait "$pid" || true
  awk -v n="$entries" '$1 == "tick" { t = $2 } $1 == "message" { m = $2; c = $3 }
    END {
      if (c != n) { printf "%d lines in the message center, not %d\n", c, n > "/dev/stderr"; exit 1 }
      printf "%.1f\n", m - t
    }' "$folder/cpu"
}

runs=${QUIBEX_BENCH_RUNS:-5}
declare -A catchup
for n in "${counts[@]}"; do
  run_once "$n" >/dev/null # warm-up
  times=()
  for _ in $(seq "$runs"); do times+=("$(run_once "$n")"); done
  catchup[$n]=$(printf '%s\n' "${times[@]}" | median)
  sorted=$(printf '%s\n' "${times[@]}" | sort -g)
  echo "catch-up of $n due Message tasks: ${catchup[$n]} ms CPU (median of $runs, $(echo "$sorted" | head -1)-$(echo "$sorted" | tail -1))"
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
