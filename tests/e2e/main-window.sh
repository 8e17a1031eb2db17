#!/usr/bin/env bash
# Drives the built program as a user would, on the X display the caller provides (see
# tests/support/with-xvfb.sh --wm): a copy of the executable with its task file in a folder of
# its own, a second start that must end by itself without a window, Exit through its access key
# Alt+X, and SIGTERM; afterwards the task file must hold the same bytes and the settings file the
# preferences. Usage: main-window.sh path/to/quibex
. "$(dirname "$0")/../support/prologue.sh"
program=$1
caption="Quibex Task Scheduler 1.0"

private_copy "$work" "$program"
install="$work/install"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
settings="$XDG_CONFIG_HOME/Quibex/Quibex.ini"

# Tasks that never fall due while the test runs: weekly, on a day three days away.
day=$(LC_ALL=C date -d '+3 days' +%A)
{
  entry 'Quibex (Version 1.0)' 4
  entry 'Backup' 'Weekly' "$day" '11:30PM' 'Program' '/bin/true --backup' '' 'New'
  entry 'Café reminder' 'Weekly' "$day" '9:05AM' 'Message' 'Time for a break' \
    '12/18/2026 9:05:00 AM' 'Successful'
  entry 'Save work' 'Weekly' "$day" '7:5PM' 'Keyboard' $'Active Window\x01^s' '' 'New'
  entry 'Odd' 'Weekly' "$day" '12:00PM' 'Batch' 'whatever' '' 'Skipped'
} >"$work/expected.task"
cp "$work/expected.task" "$install/quibex.task"

windows() { xdotool search --name "^$caption\$" 2>/dev/null | wc -l; }
has_window() { [ "$(windows)" -ge 1 ]; }
wait_for_window() { wait_until 10 has_window; }

# Activates the window and waits until it really has the focus, at most 10 seconds.
focused() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
activate() {
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
  wait_until 10 focused "$1"
}

# The main window is mapped: the program has loaded its list and runs its event loop.
visible_window() { [ -n "$(xdotool search --onlyvisible --name "^$caption\$" 2>/dev/null)" ]; }
wait_for_visible_window() { wait_until 10 visible_window; }

expect_settings() {
  local ask=$1 view=$2
  [ -f "$settings" ] || { fail "no settings file at $settings"; return; }
  grep -qx '\[Task\]' "$settings" || fail "settings file has no [Task] group: $(cat "$settings")"
  grep -qx "AskBeforeRun=$ask" "$settings" || fail "AskBeforeRun is not $ask: $(cat "$settings")"
  grep -qx "ViewType=$view" "$settings" || fail "ViewType is not $view: $(cat "$settings")"
}

# 1. Start, refuse a second instance, Exit through Alt+X.
"$install/quibex" 2>"$work/first.err" &
first=$!
wait_for_window || fail "the main window did not appear"
[ -e "$settings" ] && fail "the settings file was written before the close"

"$install/quibex" 2>"$work/second.err" &
second=$!
expect_end 5 "$second" "the second instance"
[ "$(windows)" -eq 1 ] || fail "$(windows) main windows after the second start"
cmp -s "$work/expected.task" "$install/quibex.task" || fail "the second instance touched the task file"
[ -e "$settings" ] && fail "the second instance wrote the settings file"

wid=$(xdotool search --name "^$caption\$" | head -1)
activate "$wid" || fail "the main window never got the focus"
xdotool key --clearmodifiers alt+x
expect_end 10 "$first" "the program after Exit through Alt+X"
cmp "$work/expected.task" "$install/quibex.task" || fail "the task file changed through a run and Exit"
expect_settings Y 3

# 2. The stored preferences are read at start and written back by the close that SIGTERM causes;
# the list is saved then as well.
printf '[Task]\nAskBeforeRun=N\nViewType=1\n' >"$settings"
"$install/quibex" 2>"$work/third.err" &
third=$!
wait_for_window || fail "the main window did not appear a second time"
wait_for_visible_window || fail "the main window was never shown the second time"
rm -f "$install/quibex.task"
kill -TERM "$third"
expect_end 10 "$third" "the program after SIGTERM"
cmp "$work/expected.task" "$install/quibex.task" || fail "SIGTERM did not save the task file"
expect_settings N 1

for log in first second third; do
  [ -s "$work/$log.err" ] && echo "--- $log instance said:" >&2 && cat "$work/$log.err" >&2
done
finish "main window end to end"
