#!/usr/bin/env bash
# Keyboard tasks of the real program on the real KDE Plasma desktop: KWin finds and activates the
# window by title through our script, and the desktop portal types the keys. Each case looks at
# what the key receivers logged, at the entry's status in the task file and, for a failure, at the
# reason the program gives (its trace at the close).
# Run under tests/support/with-kwin.sh (--xwayland for the XWayland cases, --display too for
# x11-off-layout, --layouts us,de for second-layout).
# Usage: keyboard-tasks.sh CASE quibex x11_key_receiver kwin_activate KeyboardFailures.h
#   by-title          into a native Wayland window by title, while another one has the focus
#   active-window     "Active Window" into the window that has the focus, and no other
#   no-such-title     a title no window has: "Unsuccessful", nothing typed
#   control-keys      ^C and ^c both reach the window as Ctrl with the C key, without Shift
#   portal-restart    the portal ended between two tasks: the second one opens it again, types once
#   off-layout        characters the session's layout has no key for: "Unsuccessful", nothing typed
#   second-layout     a character only in the keymap's second layout, which KWin does not use
#   own-window        "Active Window" while Quibex's own window is active: "Unsuccessful", no key
#   own-title         by a title that Quibex's own window has: "Unsuccessful", not activated, no key
#   xwayland-activate KWin makes an XWayland window active a moment after our script asks
#   xwayland-title    by title into an XWayland window, Quibex itself without an X display
#   x11-off-layout    over X11 on KWin's XWayland, characters the layout lacks (ä, €) get typed
case_name=$1
program=$2
receiver=$3
kwin_activate=$4
failures_header=$5
. "${QUIBEX_TEST_SUPPORT:-$(dirname "$0")/../../support}/prologue.sh"
. "${QUIBEX_TEST_SUPPORT:-$(dirname "$0")/../../support}/keyboard-cases.sh"
unset QT_QPA_PLATFORM
[ "$case_name" = x11-off-layout ] || unset DISPLAY
private_copy "$work" "$program"
install="$work/install"
export XDG_CONFIG_HOME="$work/config"
printf '[Task]\nAskBeforeRun=N\nViewType=3\n' >"$work/config/Quibex/Quibex.ini"
what="keyboard tasks on KDE Plasma: $case_name"

pids=()
at_exit 'kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null'

# start_receiver NAME TITLE [x11]: a key receiver with that title, native Wayland unless x11 (on
# KWin's XWayland); its keys go to $work/NAME.keys. Waits until it is on screen.
start_receiver() {
  local name=$1 title=$2
  if [ "${3:-}" = x11 ]; then
    DISPLAY=$QUIBEX_KWIN_X_DISPLAY "$receiver" "$title" >"$work/$1.keys" 2>"$work/$1.err" &
  else
    QUIBEX_RECEIVER_PLATFORM=wayland "$receiver" "$title" >"$work/$1.keys" 2>"$work/$1.err" &
  fi
  pids+=($!)
  if ! wait_until 30 grep -q '^ready' "$work/$name.keys"; then
    fail "the receiver $name never showed: $(cat "$work/$name.err")"
    finish "$what"
  fi
}

presses_before_help() {
  awk '$1 == "press" && $2 == "1000058" { exit } $1 == "press" { n++ } END { print n + 0 }' "$work/$1.keys"
}
got_help() { grep -q '^press 1000058 ' "$work/$1.keys"; }

# A task of "Every 15 Minutes" that ran 15 minutes less SECONDS ago is due in SECONDS; its status
# "Skipped" tells that it has not run since.
delayed_entry() {
  entry "$1" 'Every 15 Minutes' '' '12:00AM' 'Keyboard' "$2" "$(moment $(($3 - 900)))" 'Skipped'
}

# What KWin has: one line per normal window, "active" or "-", a blank, its caption.
kwin_query=0
kwin_windows() {
  kwin_query=$((kwin_query + 1))
  local tag="quibex-test-$$-$kwin_query" script="$work/query-$kwin_query.js" id
  cat >"$script" <<EOF
var list = workspace.clientList();
for (var i = 0; i < list.length; ++i)
    if (list[i].normalWindow)
        print("$tag " + (list[i] === workspace.activeClient ? "active " : "- ") + list[i].caption);
print("$tag end");
EOF
  id=$(dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
    org.kde.kwin.Scripting.loadScript "string:$script" "string:$tag" | awk '/int32/ { print $2 }')
  [ -n "$id" ] || return 1
  dbus-send --session --print-reply --dest=org.kde.KWin "/$id" org.kde.kwin.Script.run >/dev/null
  wait_until 10 grep -aq "^js: $tag end" "$QUIBEX_KWIN_LOGS/kwin.log"
  dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
    org.kde.kwin.Scripting.unloadScript "string:$tag" >/dev/null
  grep -a "^js: $tag " "$QUIBEX_KWIN_LOGS/kwin.log" | grep -v " end$" | sed "s/^js: $tag //"
}
is_active() { kwin_windows | grep -qxF "active $1"; }
# make_active TITLE: KWin makes the window active, as a click would, through our own script.
make_active() {
  local said
  said=$("$kwin_activate" "$1")
  [ "$said" = "exact activated" ] || fail "KWin did not make $1 active: $said"
  wait_until 30 is_active "$1" || fail "$1 never became active"
}
is_shown() { kwin_windows | grep -qE "^(active|-) $1\$"; }

# The cases that type through the portal: without it (no Qt 5 Wayland platform for its KDE
# backend) they are skipped, and fail where CI=true.
needs_portal() {
  [ -z "${QUIBEX_KWIN_NO_PORTAL:-}" ] && return 0
  echo "with-kwin: $QUIBEX_KWIN_NO_PORTAL" >&2
  [ "${CI:-}" = true ] && exit 1
  exit 77
}

start_quibex() {
  QUIBEX_TRACE=1 "$install/quibex" 2>"$work/quibex.err" &
  quibex=$!
  pids+=("$quibex")
}

title='Quibex KDE Receiver'
other='Quibex KDE Other'
# The main window's caption.
quibex_title='Quibex Task Scheduler 1.0'
case "$case_name" in
by-title)
  needs_portal
  {
    entry 'Quibex (Version 1.0)' 1
    entry 'Type' 'Every 15 Minutes' '' '12:00AM' 'Keyboard' "$title"$'\x01''Hello, KDE: 1{+}2=3? (ok){HELP}' '' 'New'
  } >"$install/quibex.task"
  start_receiver target "$title"
  start_receiver other "$other"
  make_active "$other"
  start_quibex
  wait_until 60 ran Type
  wait_until 30 got_help target
  stop_quibex
  [ "$(typed target)" = 'Hello, KDE: 1+2=3? ok' ] || fail "the receiver read '$(typed target)'"
  [ "$(presses other)" = 0 ] || fail "the other window got keys: $(grep '^press' "$work/other.keys")"
  [ "$(status_of Type)" = Successful ] || fail "the task is '$(status_of Type)'"
  ;;
active-window)
  needs_portal
  # Our own window takes the focus when it shows; then the receiver that opens after it is made
  # active, as a person would click it.
  {
    entry 'Quibex (Version 1.0)' 1
    delayed_entry 'Type' $'Active Window\x01''typed into the active one{HELP}' 40
  } >"$install/quibex.task"
  start_receiver other "$other"
  start_quibex
  wait_until 60 is_shown "$quibex_title" || fail "the program's window never showed"
  start_receiver target "$title"
  make_active "$title"
  ran Type && fail "the task ran before the receiver had the focus; the test needs a longer delay"
  wait_until 90 ran Type
  wait_until 30 got_help target
  stop_quibex
  [ "$(typed target)" = 'typed into the active one' ] || fail "the active receiver read '$(typed target)'"
  [ "$(presses other)" = 0 ] || fail "the other window got keys: $(grep '^press' "$work/other.keys")"
  [ "$(status_of Type)" = Successful ] || fail "the task is '$(status_of Type)'"
  ;;
no-such-title)
  {
    entry 'Quibex (Version 1.0)' 1
    entry 'Type' 'Every 15 Minutes' '' '12:00AM' 'Keyboard' $'Quibex Nowhere\x01''never typed{HELP}' '' 'New'
  } >"$install/quibex.task"
  start_receiver target "$title"
  start_quibex
  wait_until 60 ran Type
  stop_quibex
  [ "$(status_of Type)" = Unsuccessful ] || fail "the task is '$(status_of Type)'"
  [ "$(reason_of Type)" = 'no window titled "Quibex Nowhere"' ] || fail "the reason is '$(reason_of Type)'"
  [ "$(presses target)" = 0 ] || fail "keys were typed: $(grep '^press' "$work/target.keys")"
  ;;
control-keys)
  needs_portal
  {
    entry 'Quibex (Version 1.0)' 1
    entry 'Type' 'Every 15 Minutes' '' '12:00AM' 'Keyboard' "$title"$'\x01''^C^c{HELP}' '' 'New'
  } >"$install/quibex.task"
  start_receiver target "$title"
  start_quibex
  wait_until 60 ran Type
  wait_until 30 got_help target
  stop_quibex
  # The C key with Ctrl alone, twice; Shift held as well would make it another shortcut.
  keys=$(awk '$1 == "press" && $2 == "43" { print $2, $3 }' "$work/target.keys" | paste -sd,)
  [ "$keys" = '43 C,43 C' ] ||
    fail "the C presses were '$keys' (Qt key and modifiers; '43 C,43 C' wanted): $(grep '^press' "$work/target.keys" | paste -sd,)"
  [ "$(status_of Type)" = Successful ] || fail "the task is '$(status_of Type)'"
  ;;
portal-restart)
  needs_portal
  {
    entry 'Quibex (Version 1.0)' 2
    entry 'First' 'Every 15 Minutes' '' '12:00AM' 'Keyboard' "$title"$'\x01''first{F1}' '' 'New'
    delayed_entry 'Second' "$title"$'\x01''second{HELP}' 40
  } >"$install/quibex.task"
  start_receiver target "$title"
  start_quibex
  wait_until 60 ran First
  [ "$(status_of First)" = Successful ] || fail "the first task is '$(status_of First)'"
  ran Second && fail "the second task ran before the portal was ended; the test needs a longer delay"
  portal_pids=()
  for name in org.freedesktop.portal.Desktop org.freedesktop.impl.portal.desktop.kde; do
    portal_pids+=("$(owner_pid "$name")")
  done
  kill "${portal_pids[@]}"
  wait_until 30 no_owner org.freedesktop.portal.Desktop || fail "the portal did not end"
  wait_until 90 ran Second
  wait_until 30 got_help target
  stop_quibex
  [ "$(typed target)" = 'firstsecond' ] || fail "the receiver read '$(typed target)'"
  [ "$(status_of Second)" = Successful ] || fail "the second task is '$(status_of Second)'"
  ;;
off-layout | second-layout)
  needs_portal
  # KWin's keymap here is us, or us and de with us in use: no key for ä that the portal would
  # press, though de has one. The portal would drop what it cannot press and type the rest.
  # The Help key of a later task marks where the keys of the first one would have arrived.
  {
    entry 'Quibex (Version 1.0)' 2
    entry 'Type' 'Every 15 Minutes' '' '12:00AM' 'Keyboard' "$title"$'\x01''A1 äöü €ß~' '' 'New'
    delayed_entry 'Then' "$title"$'\x01''{HELP}' 30
  } >"$install/quibex.task"
  start_receiver target "$title"
  start_quibex
  wait_until 60 ran Type
  ran Then && fail "the marking task ran with the first one; the test needs a longer delay"
  wait_until 90 ran Then
  wait_until 30 got_help target
  stop_quibex
  [ "$(status_of Type)" = Unsuccessful ] || fail "the task is '$(status_of Type)'"
  [ "$(reason_of Type)" = "this desktop's keyboard layout has no key for \"ä\"" ] ||
    fail "the reason is '$(reason_of Type)'"
  [ "$(presses_before_help target)" = 0 ] ||
    fail "keys were typed: $(grep '^press' "$work/target.keys" | paste -sd,)"
  [ "$(status_of Then)" = Successful ] || fail "the marking task is '$(status_of Then)'"
  ;;
own-window)
  # Typed into Quibex, Alt+X would press its own Exit.
  {
    entry 'Quibex (Version 1.0)' 1
    delayed_entry 'Type' $'Active Window\x01''%X{HELP}' 40
  } >"$install/quibex.task"
  start_receiver other "$other"
  start_quibex
  wait_until 60 is_shown "$quibex_title" || fail "the program's window never showed"
  make_active "$quibex_title"
  ran Type && fail "the task ran before the program's window was active; the test needs a longer delay"
  ran_or_ended() { ran Type || ended "$quibex"; }
  wait_until 90 ran_or_ended
  ended "$quibex" && fail "the keys pressed the program's own Exit"
  stop_quibex
  [ "$(status_of Type)" = Unsuccessful ] || fail "the task is '$(status_of Type)'"
  [ "$(reason_of Type)" = "$(reason_text kOwnWindowReason)" ] || fail "the reason is '$(reason_of Type)'"
  [ "$(presses other)" = 0 ] || fail "the other window got keys: $(grep '^press' "$work/other.keys")"
  ;;
own-title)
  needs_portal
  # KWin would find the main window by this title and activate it for the keys.
  {
    entry 'Quibex (Version 1.0)' 1
    delayed_entry 'Type' 'Quibex Task Scheduler'$'\x01''%X{HELP}' 40
  } >"$install/quibex.task"
  start_receiver other "$other"
  start_quibex
  wait_until 60 is_shown "$quibex_title" || fail "the program's window never showed"
  make_active "$other"
  ran Type && fail "the task ran before the other window was active; the test needs a longer delay"
  ran_or_ended() { ran Type || ended "$quibex"; }
  wait_until 90 ran_or_ended
  ended "$quibex" && fail "the keys pressed the program's own Exit"
  is_active "$other" || fail "the other window lost the focus: $(kwin_windows)"
  stop_quibex
  [ "$(status_of Type)" = Unsuccessful ] || fail "the task is '$(status_of Type)'"
  [ "$(reason_of Type)" = "$(reason_text kOwnWindowReason)" ] || fail "the reason is '$(reason_of Type)'"
  [ "$(presses other)" = 0 ] || fail "the other window got keys: $(grep '^press' "$work/other.keys")"
  ;;
xwayland-activate)
  # KWin makes an X11 window active once XWayland has answered, after our script has asked.
  start_receiver target "$title" x11
  start_receiver other "$other"
  for round in 1 2 3; do
    for window in "$other" "$title"; do
      activated=$("$kwin_activate" "$window")
      [ "$activated" = "exact activated" ] || fail "round $round, $window: the script said '$activated'"
    done
    is_active "$title" || fail "round $round: KWin does not have the XWayland window active"
  done
  ;;
xwayland-title)
  needs_portal
  {
    entry 'Quibex (Version 1.0)' 1
    entry 'Type' 'Every 15 Minutes' '' '12:00AM' 'Keyboard' "$title"$'\x01''into XWayland{HELP}' '' 'New'
  } >"$install/quibex.task"
  start_receiver target "$title" x11
  start_receiver other "$other"
  make_active "$other"
  start_quibex
  wait_until 60 ran Type
  wait_until 30 got_help target
  stop_quibex
  [ "$(typed target)" = 'into XWayland' ] || fail "the XWayland receiver read '$(typed target)'"
  [ "$(presses other)" = 0 ] || fail "the other window got keys: $(grep '^press' "$work/other.keys")"
  [ "$(status_of Type)" = Successful ] || fail "the task is '$(status_of Type)'"
  ;;
x11-off-layout)
  {
    entry 'Quibex (Version 1.0)' 1
    entry 'Type' 'Every 15 Minutes' '' '12:00AM' 'Keyboard' "$title"$'\x01''Grüße: ä€ ok{HELP}' '' 'New'
  } >"$install/quibex.task"
  start_receiver target "$title" x11
  start_quibex
  wait_until 60 ran Type
  wait_until 30 got_help target
  stop_quibex
  [ "$(typed target)" = 'Grüße: ä€ ok' ] || fail "the receiver read '$(typed target)'"
  [ "$(status_of Type)" = Successful ] || fail "the task is '$(status_of Type)'"
  ;;
*)
  fail "no case $case_name"
  ;;
esac
say_what_quibex_said
finish "$what"
