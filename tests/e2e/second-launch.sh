#!/usr/bin/env bash
# A second start brings the running copy to the front: the first copy's main window, minimised
# beforehand, is active and not minimised afterwards; the second ends by itself and touches
# neither the task file nor the settings. Without any display the program says so and ends.
# Runs on the X display the caller provides (tests/support/with-xvfb.sh --wm).
# Usage: second-launch.sh path/to/quibex
. "$(dirname "$0")/../support/prologue.sh"
program=$1
caption="Quibex Task Scheduler 1.0"

first=""
at_exit '[ -n "$first" ] && kill -9 "$first" 2>/dev/null'
private_copy "$work" "$program"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
printf 'Quibex (Version 1.0)\r\n0\r\n' >"$work/install/quibex.task"
cp "$work/install/quibex.task" "$work/expected.task"
printf '[Task]\nAskBeforeRun=N\nViewType=0\n' >"$work/config/Quibex/Quibex.ini"
cp "$work/config/Quibex/Quibex.ini" "$work/expected.ini"

window_id() { xdotool search --onlyvisible --name "^$caption\$" 2>/dev/null | head -1; }
has_window() { [ -n "$(window_id)" ]; }
minimised() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_HIDDEN; }
not_minimised() { ! minimised "$1"; }
active() { [ "$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | awk '{print $NF}')" = "$(printf '0x%x' "$1")" ]; }
active_and_shown() { active "$1" && not_minimised "$1"; }

"$work/install/quibex" 2>"$work/first.err" &
first=$!
wait_until 10 has_window || fail "the main window did not appear"
wid=$(window_id)
if [ -n "$wid" ]; then
  xdotool windowminimize --sync "$wid" 2>/dev/null
  wait_until 10 minimised "$wid" || fail "the window could not be minimised beforehand"

  "$work/install/quibex" 2>"$work/second.err" &
  second=$!
  expect_end 10 "$second" "the second start"
  wait_until 10 active_and_shown "$wid" || fail "the first copy's window is not active and shown:
$(xprop -id "$wid" _NET_WM_STATE) active: $(xprop -root _NET_ACTIVE_WINDOW)"
  [ "$(xdotool search --name "^$caption\$" | wc -l)" -eq 1 ] || fail "a second main window appeared"
  cmp -s "$work/expected.task" "$work/install/quibex.task" || fail "the second start touched the task file"
  cmp -s "$work/expected.ini" "$work/config/Quibex/Quibex.ini" || fail "the second start touched the settings"
fi
kill -TERM "$first"
wait "$first"
first=""

# No display at all, and no platform chosen: one clear line and status 1.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/install/quibex" >"$work/nodisplay.out" 2>&1
status=$?
[ "$status" -eq 1 ] || fail "without a display the program ended with status $status"
[ "$(cat "$work/nodisplay.out")" = "quibex: no X11 or Wayland display to show its windows on" ] ||
  fail "without a display the program said: $(cat "$work/nodisplay.out")"

for log in first second; do
  [ -s "$work/$log.err" ] && echo "--- $log copy said:" >&2 && cat "$work/$log.err" >&2
done
finish "second launch"
