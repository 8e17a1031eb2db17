#!/usr/bin/env bash
# In a wlroots Wayland session with no X display: the real program types Keyboard tasks by title
# into two native Wayland clients, a Qt window that records its key events and foot running
# cat into a file, and both tasks are "Successful".
# Run under tests/support/with-sway.sh. Usage: keyboard-into-wayland.sh quibex x11_key_receiver
set -u
program=$1
receiver=$2
. "${QUIBEX_TEST_SUPPORT:-$(dirname "$0")/../support}/wait-until.sh"
unset QT_QPA_PLATFORM DISPLAY
work=$(mktemp -d)
install="$work/install"
mkdir -p "$install" "$work/config/Quibex"
cp "$program" "$install/quibex"
export XDG_CONFIG_HOME="$work/config"
printf '[Task]\nAskBeforeRun=N\nViewType=3\n' >"$work/config/Quibex/Quibex.ini"
title='Quibex Wayland Receiver'
entry() { printf '%s\r\n' "$@"; }
{
  entry 'Quibex (Version 1.0)' 2
  entry 'Type' 'Every 15 Minutes' '' '12:00AM' 'Keyboard' "$title"$'\x01''Hello, Wayland: ä€!{HELP}' '' 'New'
  entry 'Foot' 'Every 15 Minutes' '' '12:00AM' 'Keyboard' $'Quibex Foot\x01''plain text into foot~' '' 'New'
} >"$install/quibex.task"

pids=()
trap 'kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
QUIBEX_RECEIVER_PLATFORM=wayland "$receiver" "$title" >"$work/received" 2>"$work/receiver.err" &
pids+=($!)
foot --title 'Quibex Foot' sh -c 'exec cat >"$1"' sh "$work/foot.txt" 2>"$work/foot.err" &
pids+=($!)
window_shown() { swaymsg -t get_tree 2>/dev/null | grep -q "\"name\": \"$1\""; }
wait_until 30 grep -q '^ready' "$work/received" ||
  { echo "FAIL: the receiver never showed" >&2; cat "$work/receiver.err" >&2; exit 1; }
wait_until 30 window_shown 'Quibex Foot' ||
  { echo "FAIL: foot never showed" >&2; cat "$work/foot.err" >&2; exit 1; }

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
failures=0
[ "$(typed)" = 'Hello, Wayland: ä€!' ] || { echo "FAIL: the receiver read '$(typed)'" >&2; failures=1; }
[ "$(cat "$work/foot.txt" 2>/dev/null)" = 'plain text into foot' ] ||
  { echo "FAIL: foot's cat wrote '$(cat "$work/foot.txt" 2>/dev/null)'" >&2; failures=1; }
for task in Type Foot; do
  [ "$(status_of "$task")" = Successful ] || { echo "FAIL: the task $task is '$(status_of "$task")'" >&2; failures=1; }
done
[ -s "$work/quibex.err" ] && echo "--- the program said:" >&2 && cat "$work/quibex.err" >&2
[ "$failures" -eq 0 ] && echo "keyboard into native Wayland clients: passed"
exit "$failures"
