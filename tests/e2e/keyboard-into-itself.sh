#!/usr/bin/env bash
# Keys never go to Quibex's own windows, whose buttons they would press: Run Now of an "Active
# Window" task whose keys are Alt+X (Exit) with the main window in front ends "Unsuccessful",
# and the program runs on. Run on the X display the caller provides (with-xvfb.sh --wm).
# Usage: keyboard-into-itself.sh path/to/quibex
. "$(dirname "$0")/../support/prologue.sh"
program=$1
caption="Quibex Task Scheduler 1.0"
private_copy "$work" "$program"
install="$work/install"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
printf '[Task]\nAskBeforeRun=N\nViewType=3\n' >"$work/config/Quibex/Quibex.ini"
# Never due while the test runs: weekly, on a day three days away.
day=$(LC_ALL=C date -d '+3 days' +%A)
{
  entry 'Quibex (Version 1.0)' 1
  entry 'Press Exit' 'Weekly' "$day" '9:00AM' 'Keyboard' $'Active Window\x01%X' '' 'New'
} >"$install/quibex.task"

"$install/quibex" 2>"$work/quibex.err" &
pid=$!
visible_window() { [ -n "$(xdotool search --onlyvisible --name "^$caption\$" 2>/dev/null)" ]; }
wait_until 30 visible_window || { fail "the main window was never shown"; finish "keys into Quibex itself"; }
wid=$(xdotool search --onlyvisible --name "^$caption\$" | head -1)
focused() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$wid" ]; }
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
wait_until 10 focused || fail "the main window never got the focus"
xdotool key --clearmodifiers alt+r

status_of() { awk '{ sub(/\r$/, "") } NR == 10 { print; exit }' "$install/quibex.task"; }
ran() { [ "$(status_of)" != New ] || ended "$pid"; }
wait_until 30 ran
ended "$pid" && fail "the keys pressed Quibex's own Exit"
[ "$(status_of)" = Unsuccessful ] || fail "the task is '$(status_of)'"
kill -TERM "$pid" 2>/dev/null
wait_until 30 ended "$pid"
finish "keys into Quibex itself"
