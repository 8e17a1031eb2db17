#!/usr/bin/env bash
# In a Wayland session with XWayland and no Qt platform chosen: a Keyboard task into an X11
# client on the XWayland display types its keys there and is "Successful".
# Run under tests/support/with-weston.sh.
# Usage: keyboard-into-xwayland.sh path/to/quibex path/to/x11_key_receiver
. "$(dirname "$0")/../support/prologue.sh"
program=$1
receiver=$2
unset QT_QPA_PLATFORM
private_copy "$work" "$program"
install="$work/install"
export XDG_CONFIG_HOME="$work/config"
printf '[Task]\nAskBeforeRun=N\nViewType=3\n' >"$work/config/Quibex/Quibex.ini"
title='Quibex XWayland Receiver'
{
  entry 'Quibex (Version 1.0)' 1
  entry 'Type' 'Every 15 Minutes' '' '12:00AM' 'Keyboard' "$title"$'\x01''hello world{HELP}' '' 'New'
} >"$install/quibex.task"

"$receiver" "$title" 40 40 >"$work/received" 2>"$work/receiver.err" &
receiver_pid=$!
pid=""
at_exit '[ -n "$pid" ] && kill "$pid" 2>/dev/null; kill "$receiver_pid" 2>/dev/null; wait 2>/dev/null'
wait_until 30 grep -q '^ready' "$work/received" || { echo "FAIL: the X11 receiver never showed on $DISPLAY" >&2; cat "$work/receiver.err" >&2; exit 1; }

"$install/quibex" 2>"$work/quibex.err" &
pid=$!
# The texts of the key presses, up to the Help key that ends the sequence.
typed() {
  local hex
  hex=$(awk '$1 == "press" && $3 == "1000058" { exit } $1 == "press" && $4 != "-" { printf "%s", $4 }' "$work/received")
  printf '%b' "$(printf '%s' "$hex" | sed 's/../\\x&/g')"
}
wait_until 30 grep -q '^press 1000058 ' "$work/received"
kill -TERM "$pid"
wait "$pid"
pid=""
status=$(awk '{ sub(/\r$/, "") } $0 == "Type" { n = NR } n && NR == n + 7 { print; exit }' "$install/quibex.task")
[ "$(typed)" = "hello world" ] || fail "the receiver read '$(typed)'"
[ "$status" = Successful ] || fail "the task is '$status'"
[ -s "$work/quibex.err" ] && echo "--- the program said:" >&2 && cat "$work/quibex.err" >&2
finish "keyboard into an XWayland client"
