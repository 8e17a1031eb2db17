#!/usr/bin/env bash
# SIGTERM at the hard moments, on the X display the caller provides (tests/support/with-xvfb.sh):
#  1. in the middle of a catch-up of 4,000 and of 32,767 Message tasks that fell due in the same
#     minute as the task before them ("ask before running" on, so the catch-up clears the box);
#  2. while the question for the first of 4,000 expired tasks is open;
#  3. while the first start's report (no task file yet) is open, inside the load step.
# Each time the program must end within a generous bound, with the list saved in full, nothing
# skipped that the user did not skip, and the user's own "ask before running" choice kept.
# Usage: termination.sh path/to/quibex
. "$(dirname "$0")/../support/prologue.sh"
program=$1

# A folder of its own for each run: the executable, its task file, settings and runtime folder.
prepare() { private_copy "$work/$1" "$program"; }


# SIGTERM, then the end within 30 seconds (about a second is the aim).
terminate() {
  local name=$1 pid=$2
  local before after
  before=$(date +%s%N)
  kill -TERM "$pid"
  if wait_until 30 ended "$pid"; then
    after=$(date +%s%N)
    wait "$pid"
    local status=$?
    [ "$status" -eq 0 ] || fail "$name: ended with status $status after SIGTERM"
    echo "$name: ended $(((after - before) / 1000000)) ms after SIGTERM"
  else
    fail "$name: SIGTERM did not end the program within 30 s"
  fi
}

task_file() { echo "$work/$1/install/quibex.task"; }
# Windows of that process only, since the others of this test run beside it; the message center
# shows once the first Message task has run.
has_run() { xdotool search --all --pid "$1" --name '^Quibex Message Center$' >/dev/null 2>&1; }
question_open() { xdotool search --all --pid "$1" --name '^Quibex$' >/dev/null 2>&1; }

expect_saved() {
  local name=$1 count=$2 ask=$3
  local file
  file=$(task_file "$name")
  [ "$(sed -n 2p "$file" | tr -d '\r')" = "$count" ] ||
    fail "$name: the saved list does not count $count entries"
  [ "$(wc -l <"$file")" -eq $((2 + 8 * count)) ] || fail "$name: the saved list is not whole"
  grep -q $'^Skipped\r$' "$file" && fail "$name: a task was skipped that the user did not skip"
  grep -qx "AskBeforeRun=$ask" "$work/$name/config/Quibex/Quibex.ini" ||
    fail "$name: AskBeforeRun is not $ask: $(cat "$work/$name/config/Quibex/Quibex.ini")"
}

# Daily tasks at the next minute that is at least 20 seconds away, for the catch-up: the first
# runs at its time without a question, the others in the loop right behind it.
seconds=$(date +%s)
minute=$(((seconds / 60 + 1) * 60))
[ $((minute - seconds)) -lt 20 ] && minute=$((minute + 60))
run_time=$(LC_ALL=C date -d "@$minute" +%-I:%M%p)

write_tasks() {
  local file=$1 count=$2 time=$3
  {
    entry 'Quibex (Version 1.0)' "$count"
    for i in $(seq 1 "$count"); do
      entry "Task $i" 'Daily' '' "$time" 'Message' "Message $i" '' 'New'
    done
  } >"$file"
}

# 1. In the middle of a catch-up.
catch_up=()
for count in 4000 32767; do
  name=catch-up-$count
  prepare "$name"
  write_tasks "$(task_file "$name")" "$count" "$run_time"
  start_private "$name"
  catch_up+=("$name:$count:$started")
done
for item in "${catch_up[@]}"; do
  IFS=: read -r name count pid <<<"$item"
  if wait_until 120 has_run "$pid"; then
    terminate "$name" "$pid"
    expect_saved "$name" "$count" Y
    grep -q $'^Successful\r$' "$(task_file "$name")" || fail "$name: no run was saved"
  else
    fail "$name: no task ran"
  fi
done

# 2. While the first question is open: expired tasks at start, one question each.
name=question
prepare "$name"
write_tasks "$(task_file "$name")" 4000 '12:00AM'
start_private "$name"
pid=$started
if wait_until 60 question_open "$pid"; then
  terminate "$name" "$pid"
  expect_saved "$name" 4000 Y
else
  fail "$name: no question appeared"
fi

# 3. While the first start's report is open: no task file yet.
name=first-start
prepare "$name"
start_private "$name"
pid=$started
if wait_until 60 question_open "$pid"; then
  terminate "$name" "$pid"
  expect_saved "$name" 0 Y
else
  fail "$name: no report appeared"
fi

finish termination
