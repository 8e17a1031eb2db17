#!/usr/bin/env bash
# The wall clock changes under the running program, on the X display the caller provides
# (tests/support/with-xvfb.sh), through libfaketime with TZ=Europe/Berlin. The steady clock is
# left real, as when the clock is set by hand or the machine sleeps:
#  1. set back an hour while running: no task runs early or twice;
#  2. a jump of hours ahead between two slow ticks (a suspend): the tasks due then run at the
#     first tick after the jump, not at the next full pass up to 50 minutes later.
# The fake time of each program is an offset from the real clock, written to its timestamp file
# and read again at each clock reading. Usage: clock-changes.sh path/to/quibex
. "$(dirname "$0")/../support/prologue.sh"
program=$1

library=""
for candidate in /usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1 \
  /usr/lib/*/faketime/libfaketimeMT.so.1; do
  [ -e "$candidate" ] && { library=$candidate; break; }
done
[ -n "$library" ] || { echo "FAIL: libfaketime is not installed (Debian package faketime)" >&2; exit 1; }

export TZ=Europe/Berlin
day=2027-01-13

at() { date -d "$day $1" +%s; }

# Sets the fake clock of run $1 to the moment $2 (seconds since the epoch); it runs on from there.
set_clock() {
  printf '%+d\n' $(($2 - $(date +%s))) >"$work/$1/clock.new"
  mv "$work/$1/clock.new" "$work/$1/clock"
}

# A folder of its own for each run, with the questions before expired tasks switched off.
prepare() {
  private_copy "$work/$1" "$program"
  printf '[Task]\nAskBeforeRun=N\n' >"$work/$1/config/Quibex/Quibex.ini"
}

# Each run reads its wall clock from its own file; the steady clock stays real.
start() {
  start_private "$1" LD_PRELOAD="$library" FAKETIME_TIMESTAMP_FILE="$work/$1/clock" FAKETIME_NO_CACHE=1 \
    FAKETIME_DONT_FAKE_MONOTONIC=1 ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
}

task_file() { echo "$work/$1/install/quibex.task"; }
# Field $3 (7 last run, 8 status) of entry $2 in the saved list of run $1.
field() { sed -n "$((2 + 8 * ($2 - 1) + $3))p" "$(task_file "$1")" | tr -d '\r'; }
last_run() { field "$1" "$2" 7; }
status() { field "$1" "$2" 8; }
# The saved last run of entry $2 differs from $3.
ran_since() { local now; now=$(last_run "$1" "$2"); [ -n "$now" ] && [ "$now" != "$3" ]; }

# The entry $2 of run $1 has run, successfully and not before the moment $3.
expect_run() {
  local name=$1 index=$2 due=$3
  local stamp
  stamp=$(last_run "$name" "$index")
  [ "$(status "$name" "$index")" = Successful ] ||
    fail "$name: entry $index has the status '$(status "$name" "$index")'"
  if ! stamp=$(date -d "$stamp" +%s 2>/dev/null); then
    fail "$name: entry $index has the last run '$(last_run "$name" "$index")'"
  elif [ "$stamp" -lt "$due" ]; then
    fail "$name: entry $index ran early, at $(last_run "$name" "$index")"
  fi
}

# 1. Set back an hour: an Every 15 Minutes and an Hourly task that ran at 10:00 are next due at
# 10:15 and 11:00. The 15-minute one runs at 10:15; then the clock goes back to 9:15:50. Neither
# may run before the clock has come round again; the Daily 9:16AM task, which by the rule for a
# run earlier in the same hour falls due an hour after its last run at 8:16, runs at 9:16 and
# shows that the program judged its list after the change.
back=set-back
prepare "$back"
{
  entry 'Quibex (Version 1.0)' 3
  entry 'Quarter' 'Every 15 Minutes' '' '12:00AM' 'Message' 'Quarter' '1/13/2027 10:00:00 AM' 'Successful'
  entry 'Hour' 'Hourly' '' '12:00AM' 'Message' 'Hour' '1/13/2027 10:00:00 AM' 'Successful'
  entry 'After the change' 'Daily' '' '9:16AM' 'Message' 'After' '1/13/2027 8:16:00 AM' 'Successful'
} >"$(task_file "$back")"
set_clock "$back" "$(at 10:14:50)"
start "$back"
back_pid=$started

# 2. Suspend: once the Daily 10:20AM task has run, nothing is due within the hour and the timer
# ticks once a minute; then the clock jumps to 14:59:50 and a Daily and an Every 15 Minutes task
# at 3:00PM fall due.
resume=resume
prepare "$resume"
{
  entry 'Quibex (Version 1.0)' 3
  entry 'Daily at three' 'Daily' '' '3:00PM' 'Message' 'Daily' '' 'New'
  entry 'Quarter from three' 'Every 15 Minutes' '' '3:00PM' 'Message' 'Quarter' '' 'New'
  entry 'Before the sleep' 'Daily' '' '10:20AM' 'Message' 'Before' '' 'New'
} >"$(task_file "$resume")"
set_clock "$resume" "$(at 10:19:50)"
start "$resume"
resume_pid=$started

if wait_until 60 ran_since "$back" 1 '1/13/2027 10:00:00 AM'; then
  expect_run "$back" 1 "$(at 10:15:00)"
  quarter=$(last_run "$back" 1)
  set_clock "$back" "$(at 9:15:50)"
  if wait_until 90 ran_since "$back" 3 '1/13/2027 8:16:00 AM'; then
    expect_run "$back" 3 "$(at 9:16:00)"
    [ "$(last_run "$back" 1)" = "$quarter" ] ||
      fail "$back: the 15-minute task ran again at $(last_run "$back" 1) after the clock went back"
    [ "$(last_run "$back" 2)" = '1/13/2027 10:00:00 AM' ] ||
      fail "$back: the hourly task ran early, at $(last_run "$back" 2)"
  else
    fail "$back: the task due after the change did not run within 90 s"
  fi
else
  fail "$back: the 15-minute task did not run at 10:15 within 60 s"
fi

if wait_until 60 ran_since "$resume" 3 ''; then
  expect_run "$resume" 3 "$(at 10:20:00)"
  set_clock "$resume" "$(at 14:59:50)"
  # The first slow tick comes within a minute; the bound leaves room for a busy machine.
  if wait_until 150 ran_since "$resume" 1 '' && wait_until 30 ran_since "$resume" 2 ''; then
    expect_run "$resume" 1 "$(at 15:00:00)"
    expect_run "$resume" 2 "$(at 15:00:00)"
  else
    fail "$resume: the tasks due after the jump did not run within 180 s"
  fi
else
  fail "$resume: the task at 10:20 did not run within 60 s"
fi

for pid in "$back_pid" "$resume_pid"; do
  kill -TERM "$pid" 2>/dev/null
  wait_until 30 ended "$pid" || fail "SIGTERM did not end $pid within 30 s"
done

[ "$failures" -eq 0 ] || for name in "$back" "$resume"; do cat "$work/$name/err" >&2; done
finish clock-changes
