#!/usr/bin/env bash
# A Message task made with the keyboard alone in the real program, on the X display the caller
# provides (tests/support/with-xvfb.sh --wm): Alt+A opens the editor with the cursor in the
# name, Alt+M chooses "Show message", Tab reaches the message box, Alt+O is OK; xdotool types
# as fast as it can, so the Tab comes right after the access key. The task file must then hold
# the task with the message as its detail. Usage: keyboard-editing.sh path/to/quibex
. "$(dirname "$0")/../support/prologue.sh"
program=$1
pid=""
at_exit '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null'

private_copy "$work" "$program"
entry 'Quibex (Version 1.0)' 0 >"$work/install/quibex.task"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
"$work/install/quibex" 2>"$work/err" &
pid=$!

visible() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
shown() { [ -n "$(visible "$1")" ]; }
hidden() { [ -z "$(visible "$1")" ]; }
active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$(visible "$1")" ]; }
activate() {
  local wid
  wid=$(visible "$1")
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
  wait_until 10 active "$1"
}

main="Quibex Task Scheduler 1.0"
editor="Task Schedule"
if ! wait_until 30 shown "$main" || ! activate "$main"; then
  fail "the main window did not show and take the focus"
else
  xdotool key alt+a
  if ! wait_until 30 shown "$editor" || ! wait_until 10 active "$editor"; then
    fail "Alt+A did not open the editor"
  else
    xdotool type --delay 0 "Tea"
    xdotool key --delay 0 alt+m Tab
    xdotool type --delay 0 "Time for tea"
    xdotool key alt+o
    wait_until 30 hidden "$editor" || fail "Alt+O did not take the task"
  fi
  activate "$main" && xdotool key alt+x
fi
if wait_until 30 ended "$pid"; then
  wait "$pid" || fail "the program ended with status $?"
  pid=""
else
  fail "Alt+X did not end the program"
fi

tr -d '\r' <"$work/install/quibex.task" >"$work/saved"
expected=$'Quibex (Version 1.0)\n1\nTea\nYearly\nJanuary 1\n12:00PM\nMessage\nTime for tea\n\nNew'
[ "$(cat "$work/saved")" = "$expected" ] || {
  fail "the saved task file is not the Message task typed:"
  cat "$work/saved" >&2
}
[ -s "$work/err" ] && echo "--- the program said:" >&2 && cat "$work/err" >&2
finish "keyboard editing end to end"
