#!/usr/bin/env bash
# In a wlroots Wayland session with no X display: the real program types Keyboard tasks by title
# into two native Wayland clients, a Qt window that records its key events and foot running
# cat into a file, and both tasks are "Successful".
# Run under tests/support/with-sway.sh. Usage: keyboard-into-wayland.sh quibex x11_key_receiver
program=$1
receiver=$2
. "${QUIBEX_TEST_SUPPORT:-$(dirname "$0")/../support}/prologue.sh"
unset QT_QPA_PLATFORM DISPLAY
private_copy "$work" "$program"
install="$work/install"
export XDG_CONFIG_HOME="$work/config"
printf '[Task]\nAskBeforeRun=N\nViewType=3\n' >"$work/config/Quibex/Quibex.ini"
title='Quibex Wayland Receiver'
{
  entry 'Quibex (Version 1.0)' 2
  entry 'Type' 'Every 15 Minutes' '' '12:00AM' 'Keyboard' "$title"$'\x01''Hello, Wayland: ä€!{HELP}' '' 'New'
  entry 'Foot' 'Every 15 Minutes' '' '12:00AM' 'Keyboard' $'Quibex Foot\x01''plain text into foot~' '' 'New'
} >"$install/quibex.task"

pids=()
at_exit 'kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null'
QUIBEX_RECEIVER_PLATFORM=wayland "$receiver" "$title" >"$work/received" 2>"$work/receiver.err" &
pids+=($!)
foot --title 'Quibex Foot' sh -c 'exec cat >"$1"' sh "$work/foot.txt" 2>"$work/foot.err" &
pids+=($!)
window_shown() { swaymsg -t get_tree 2>/dev/null | grep -q "\"name\": \"$1\""; }
wait_until 30 grep -q '^ready' "$work/received" ||
  { fail "the receiver never showed: $(cat "$work/receiver.err")"; finish "keyboard into native Wayland clients"; }
wait_until 30 window_shown 'Quibex Foot' ||
  { fail "foot never showed: $(cat "$work/foot.err")"; finish "keyboard into native Wayland clients"; }

"$install/quibex" 2>"$work/quibex.err" &
pid=$!
pids+=("$pid")
no_new() { ! grep -q '^New' "$install/quibex.task"; }
wait_until 60 no_new
wait_until 30 grep -q '^press 1000058 ' "$work/received"
wait_until 30 grep -q 'plain text into foot' "$work/foot.txt"
kill -TERM "$pid"
wait_until 30 ended "$pid"
typed() {
  local hex
  hex=$(awk '$1 == "press" && $2 == "1000058" { exit } $1 == "press" && $4 != "-" { printf "%s", $4 }' "$work/received")
  printf '%b' "$(printf '%s' "$hex" | sed 's/../\\x&/g')"
}
status_of() { awk -v name="$1" '{ sub(/\r$/, "") } $0 == name { n = NR } n && NR == n + 7 { print; exit }' "$install/quibex.task"; }
[ "$(typed)" = 'Hello, Wayland: ä€!' ] || fail "the receiver read '$(typed)'"
[ "$(cat "$work/foot.txt" 2>/dev/null)" = 'plain text into foot' ] ||
  fail "foot's cat wrote '$(cat "$work/foot.txt" 2>/dev/null)'"
for task in Type Foot; do
  [ "$(status_of "$task")" = Successful ] || fail "the task $task is '$(status_of "$task")'"
done
[ -s "$work/quibex.err" ] && echo "--- the program said:" >&2 && cat "$work/quibex.err" >&2
finish "keyboard into native Wayland clients"
