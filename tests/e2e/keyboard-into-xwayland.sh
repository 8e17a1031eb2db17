#!/usr/bin/env bash
# In a Wayland session with XWayland and no Qt platform chosen: a Keyboard task into an X11
# client on the XWayland display types its keys there and is "Successful".
# Run under tests/support/with-weston.sh.
# Usage: keyboard-into-xwayland.sh path/to/quibex path/to/x11_key_receiver
set -u
program=$1
receiver=$2
unset QT_QPA_PLATFORM
work=$(mktemp -d)
install="$work/install"
mkdir -p "$install" "$work/config/Quibex"
cp "$program" "$install/quibex"
export XDG_CONFIG_HOME="$work/config"
printf '[Task]\nAskBeforeRun=N\nViewType=3\n' >"$work/config/Quibex/Quibex.ini"
title='Quibex XWayland Receiver'
entry() { printf '%s\r\n' "$@"; }
{
  entry 'Quibex (Version 1.0)' 1
  entry 'Type' 'Every 15 Minutes' '' '12:00AM' 'Keyboard' "$title"$'\x01''hello world{HELP}' '' 'New'
} >"$install/quibex.task"

"$receiver" "$title" 40 40 >"$work/received" 2>"$work/receiver.err" &
receiver_pid=$!
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; kill "$receiver_pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 1 300); do
  grep -q '^ready' "$work/received" && break
  sleep 0.1
done
grep -q '^ready' "$work/received" || { echo "FAIL: the X11 receiver never showed on $DISPLAY" >&2; cat "$work/receiver.err" >&2; exit 1; }

"$install/quibex" 2>"$work/quibex.err" &
pid=$!
# The texts of the key presses, up to the Help key that ends the sequence.
typed() {
  local hex
  hex=$(awk '$1 == "press" && $3 == "1000058" { exit } $1 == "press" && $4 != "-" { printf "%s", $4 }' "$work/received")
  printf '%b' "$(printf '%s' "$hex" | sed 's/../\\x&/g')"
}
for _ in $(seq 1 300); do
  grep -q '^press 1000058 ' "$work/received" && break
  sleep 0.1
done
kill -TERM "$pid"
wait "$pid"
pid=""
status=$(awk '{ sub(/\r$/, "") } $0 == "Type" { n = NR } n && NR == n + 7 { print; exit }' "$install/quibex.task")
failures=0
[ "$(typed)" = "hello world" ] || { echo "FAIL: the receiver read '$(typed)'" >&2; failures=1; }
[ "$status" = Successful ] || { echo "FAIL: the task is '$status'" >&2; failures=1; }
[ -s "$work/quibex.err" ] && echo "--- the program said:" >&2 && cat "$work/quibex.err" >&2
[ "$failures" -eq 0 ] && echo "keyboard into an XWayland client: passed"
exit "$failures"
