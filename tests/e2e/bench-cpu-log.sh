#!/usr/bin/env bash
# The benchmarks' CPU log (QUIBEX_BENCH_CPU_LOG) on the X display the caller provides: the
# program notes its first paint and the start of its first tick once each, and at exit the last
# of the three lines its catch-up put into the message center, with their count, in that order.
# Usage: bench-cpu-log.sh path/to/quibex
. "$(dirname "$0")/../support/prologue.sh"
program=$1
two_days_ago=$(date -d '2 days ago' +%-m/%-d/%Y)

# Three daily Message tasks at midnight that last ran two days ago: all due at the first tick.
prepare() {
  private_copy "$work/$1" "$program"
  printf '[Task]\nAskBeforeRun=N\n' >"$work/$1/config/Quibex/Quibex.ini"
  {
    entry "Quibex (Version 1.0)" 3
    for i in 1 2 3; do
      entry "Reminder $i" Daily "" 12:00AM Message "Line $i" "$two_days_ago 12:00:00 AM" New
    done
  } >"$work/$1/install/quibex.task"
}
caught_up() { [ "$(tr -d '\r' <"$1" | grep -c '^Successful$')" -eq 3 ]; }

prepare logged
start_private logged QUIBEX_BENCH_CPU_LOG="$work/cpu"
pid=$started
wait_until 60 caught_up "$work/logged/install/quibex.task" ||
  fail "the catch-up did not end: $(cat "$work/logged/err")"
kill -TERM "$pid"
expect_end 30 "$pid" "the logged run"
moments=$(awk '{ print $1 }' "$work/cpu" 2>/dev/null | tr '\n' ' ')
[ "$moments" = "paint tick message " ] && [ "$(awk '$1 == "message" { print $3 }' "$work/cpu")" = 3 ] ||
  fail "the log is not paint, tick, message of 3: $(cat "$work/cpu" 2>&1)"
awk '$1 == "tick" { t = $2 } $1 == "message" { m = $2 } END { exit !(t > 0 && m >= t) }' \
  "$work/cpu" || fail "the moments' CPU times do not grow: $(cat "$work/cpu")"

finish bench-cpu-log
