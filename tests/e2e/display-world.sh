#!/usr/bin/env bash
# On the displays the caller provides (tests/support/with-xvfb.sh, or with-weston.sh for a
# Wayland session with XWayland) and with no Qt platform chosen: the program's windows are X11
# clients of $DISPLAY, and a program it starts gets the environment it was started with (no Qt
# platform of ours) and a startup identity of its own with time 0.
# Usage: display-world.sh path/to/quibex
. "$(dirname "$0")/../support/prologue.sh"
program=$1

unset QT_QPA_PLATFORM
private_copy "$work" "$program"
install="$work/install"
export XDG_CONFIG_HOME="$work/config"
printf '[Task]\nAskBeforeRun=N\nViewType=3\n' >"$work/config/Quibex/Quibex.ini"
# Never run and past its time of 12:00AM at any moment of the day: it runs at the first tick.
{
  entry 'Quibex (Version 1.0)' 1
  entry 'Environment' 'Every 15 Minutes' '' '12:00AM' 'Program' \
    "/bin/sh -c 'env > \"\$0.part\" && mv \"\$0.part\" \"\$0\"' '$work/env'" '' 'New'
} >"$install/quibex.task"

"$install/quibex" 2>"$work/quibex.err" &
pid=$!
at_exit 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null'

# Its windows are X11 clients: WM_CLASS names the program on $DISPLAY.
x11_client() {
  local w
  for w in $(xdotool search --pid "$pid" 2>/dev/null); do
    xprop -id "$w" WM_CLASS 2>/dev/null | grep -q '"quibex"' && return 0
  done
  return 1
}
wait_until 30 x11_client || fail "no X11 client window of the program on $DISPLAY (WAYLAND_DISPLAY=${WAYLAND_DISPLAY:-unset})"

if wait_until 30 test -f "$work/env"; then
  grep -q '^QT_QPA_PLATFORM=' "$work/env" &&
    fail "the started program got a Qt platform of ours: $(grep '^QT_QPA_PLATFORM=' "$work/env")"
  grep -qx "XDG_CONFIG_HOME=$XDG_CONFIG_HOME" "$work/env" || fail "the started program lost our environment"
  grep -qE '^DESKTOP_STARTUP_ID=quibex-[0-9]+-[0-9]+_TIME0$' "$work/env" ||
    fail "no startup identity with time 0: $(grep '^DESKTOP_STARTUP_ID=' "$work/env")"
else
  fail "the Program task did not run"
fi

kill -TERM "$pid"
wait "$pid"
[ -s "$work/quibex.err" ] && echo "--- the program said:" >&2 && cat "$work/quibex.err" >&2
finish "display world"
