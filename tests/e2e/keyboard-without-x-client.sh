#!/usr/bin/env bash
# In a Wayland session whose keys would reach no X11 window (the program's windows on Wayland by
# the user's choice and no client on the XWayland display, or no X display at all): an "Active
# Window" task is "Unsuccessful" while a Message task is "Successful".
# Run under tests/support/with-weston.sh. Usage: keyboard-without-x-client.sh path/to/quibex
. "$(dirname "$0")/../support/prologue.sh"
program=$1
export QT_QPA_PLATFORM=wayland
private_copy "$work" "$program"
install="$work/install"
export XDG_CONFIG_HOME="$work/config"
printf '[Task]\nAskBeforeRun=N\nViewType=3\n' >"$work/config/Quibex/Quibex.ini"
{
  entry 'Quibex (Version 1.0)' 2
  entry 'Note' 'Every 15 Minutes' '' '12:00AM' 'Message' 'Hello' '' 'New'
  entry 'Keys' 'Every 15 Minutes' '' '12:00AM' 'Keyboard' $'Active Window\x01abc' '' 'New'
} >"$install/quibex.task"
"$install/quibex" 2>"$work/quibex.err" &
pid=$!
at_exit 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null'

# Both have run once neither says "New" any more.
both_ran() { [ "$(grep -c '^New' "$install/quibex.task")" -eq 0 ]; }
wait_until 30 both_ran
kill -TERM "$pid"
wait "$pid"
status_of() { awk -v name="$1" '{ sub(/\r$/, "") } $0 == name { n = NR } n && NR == n + 7 { print; exit }' "$install/quibex.task"; }
[ "$(status_of Note)" = Successful ] || fail "the Message task is '$(status_of Note)'"
[ "$(status_of Keys)" = Unsuccessful ] || fail "the keys into no window are '$(status_of Keys)'"
[ -s "$work/quibex.err" ] && echo "--- the program said:" >&2 && cat "$work/quibex.err" >&2
finish "keyboard without an X client"
