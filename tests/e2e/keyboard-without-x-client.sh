#!/usr/bin/env bash
# In a Wayland session whose keys would reach no X11 window (the program's windows on Wayland by
# the user's choice and no client on the XWayland display, or no X display at all): an "Active
# Window" task is "Unsuccessful" while a Message task is "Successful".
# Run under tests/support/with-weston.sh. Usage: keyboard-without-x-client.sh path/to/quibex
set -u
program=$1
export QT_QPA_PLATFORM=wayland
work=$(mktemp -d)
install="$work/install"
mkdir -p "$install" "$work/config/Quibex"
cp "$program" "$install/quibex"
export XDG_CONFIG_HOME="$work/config"
printf '[Task]\nAskBeforeRun=N\nViewType=3\n' >"$work/config/Quibex/Quibex.ini"
entry() { printf '%s\r\n' "$@"; }
{
  entry 'Quibex (Version 1.0)' 2
  entry 'Note' 'Every 15 Minutes' '' '12:00AM' 'Message' 'Hello' '' 'New'
  entry 'Keys' 'Every 15 Minutes' '' '12:00AM' 'Keyboard' $'Active Window\x01abc' '' 'New'
} >"$install/quibex.task"
"$install/quibex" 2>"$work/quibex.err" &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$work"' EXIT

# Both have run once neither says "New" any more.
for _ in $(seq 1 300); do
  [ "$(grep -c '^New' "$install/quibex.task")" -eq 0 ] && break
  sleep 0.1
done
kill -TERM "$pid"
wait "$pid"
status_of() { awk -v name="$1" '{ sub(/\r$/, "") } $0 == name { n = NR } n && NR == n + 7 { print; exit }' "$install/quibex.task"; }
failures=0
[ "$(status_of Note)" = Successful ] || { echo "FAIL: the Message task is '$(status_of Note)'" >&2; failures=1; }
[ "$(status_of Keys)" = Unsuccessful ] || { echo "FAIL: the keys into no window are '$(status_of Keys)'" >&2; failures=1; }
[ -s "$work/quibex.err" ] && echo "--- the program said:" >&2 && cat "$work/quibex.err" >&2
[ "$failures" -eq 0 ] && echo "keyboard without an X client: passed"
exit "$failures"
