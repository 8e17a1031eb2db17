#!/usr/bin/env bash
# Keyboard tasks of the real program on the real GNOME desktop: the desktop portal asks whether
# Quibex may type, gnome-consent.py answers as a person would, and the keys go to the active
# window. Each case looks at what the key receivers logged, at what the desktop showed (its
# question, the top bar's indicator) and at the entry's status and the reason the program gives
# (its trace at the close).
# Run under tests/support/with-gnome.sh. Each run is a freshly started gnome-shell, whose seat
# has no keyboard until a remote desktop session makes one.
# Usage: keyboard-tasks.sh CASE path/to/quibex path/to/x11_key_receiver path/to/KeyboardFailures.h
#   active-window     "Active Window" typed whole after the accepted question, the first key too
#   refusal           a refused question fails the tasks of its catch-up only; a later one asks again
#   no-answer         a question left open is closed after the program's bound; Program tasks run meanwhile
#   stop-sharing      a session ended from the top bar is asked for again, and typed whole
#   portal-restart    the portal ended between two tasks: the second one opens it again, types once
#   new-sessions-N    ten starts of the program on a loaded machine, each a new session, lose no
#                     key; three such cases (N = 1, 2, 3), each on a fresh shell, run side by side
#   off-layout        a character the layout has no key for: "Unsuccessful" naming it, nothing typed
#   own-window        "Active Window" with Quibex's own window active: "Unsuccessful", nothing typed
# With Quibex's GNOME Shell extension (with-gnome.sh --extension):
#   by-title          into the receiver by its title while another window has the focus
#   minimized         a minimized window found by the beginning of its title is restored, typed into
#   odd-title         a title with quotes, a backslash and characters beyond ASCII, found exactly
#   no-such-title     a title no window has: "Unsuccessful", nothing asked, nothing typed
#   focus-taken       the target's program opens another window mid-typing: typing stops, with the count
#   dialog            the target opens a dialog of its own mid-typing: the task goes on, "Successful"
#   extension-off     the extension turned off while Quibex runs: the reason says how to turn it on
#   not-quibex        another program, and a copy of Quibex not installed beside it, are refused
case_name=$1
program=$2
receiver=$3
failures_header=$4
. "${QUIBEX_TEST_SUPPORT:-$(dirname "$0")/../../support}/prologue.sh"
. "${QUIBEX_TEST_SUPPORT:-$(dirname "$0")/../../support}/keyboard-cases.sh"
support=$QUIBEX_TEST_SUPPORT
unset QT_QPA_PLATFORM DISPLAY
private_copy "$work" "$program"
install="$work/install"
export XDG_CONFIG_HOME="$work/config"
printf '[Task]\nAskBeforeRun=N\nViewType=3\n' >"$work/config/Quibex/Quibex.ini"
what="keyboard tasks on GNOME: $case_name"

pids=()
at_exit 'kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null'

# start_receiver NAME TITLE: a native Wayland key receiver with that title; its keys go to
# $work/NAME.keys, its pid is left in $receiver_pid. Waits until it has the focus: GNOME gives it
# to a new window.
# The variables in receiver_env go to the receiver too.
receiver_env=()
start_receiver() {
  local name=$1 title=$2
  env "${receiver_env[@]}" QUIBEX_RECEIVER_PLATFORM=wayland "$receiver" "$title" \
    >"$work/$name.keys" 2>"$work/$name.err" &
  receiver_pid=$!
  pids+=("$receiver_pid")
  if ! wait_until 60 has_focus "$name"; then
    fail "the receiver '$title' never had the focus: $(cat "$work/$name.err")"
    finish "$what"
  fi
}
# Whether the receiver NAME has the focus: its last word of it. (Qt also takes the focus away
# when the seat's keyboard goes, as it does with the last remote desktop session, while GNOME
# keeps the window in front: only a window's first words tell.)
has_focus() { [ "$(grep -E '^(activated|deactivated)$' "$work/$1.keys" | tail -1)" = activated ]; }
lost_focus() { ! has_focus "$1"; }

helps() { grep -c '^press 1000058 ' "$work/$1.keys"; }
got_help() { [ "$(helps "$1")" -ge "${2:-1}" ]; }

# A task of "Every 15 Minutes" that ran 15 minutes less SECONDS ago is due in SECONDS; its status
# "Skipped" tells that it has not run since.
delayed_entry() {
  entry "$1" 'Every 15 Minutes' '' '12:00AM' "${4:-Keyboard}" "$2" "$(moment $(($3 - 900)))" 'Skipped'
}

expect_reason() {
  [ "$(reason_of "$1")" = "$2" ] || fail "the task $1 failed with '$(reason_of "$1")', not '$2'"
}

start_quibex() {
  QUIBEX_TRACE=1 "$install/quibex" 2>>"$work/quibex.err" &
  quibex=$!
  pids+=("$quibex")
}

# consent HOW [ARGS...]: gnome-consent.py in the background, its words in $work/consent.out.
consent() {
  python3 "$support/gnome-consent.py" "$@" >>"$work/consent.out" 2>>"$work/consent.err" &
  consent_pid=$!
  pids+=("$consent_pid")
}
# The answerer's words, one line: "asked accepted ...".
answers() { paste -sd' ' "$work/consent.out" 2>/dev/null; }
said() { grep -qx "$1" "$work/consent.out" 2>/dev/null; }
expect_answers() {
  expect_end 90 "$consent_pid" "the consent answerer"
  [ "$(answers)" = "$1" ] || fail "the desktop's questions went '$(answers)', not '$1': $(cat "$work/consent.err")"
}
indicator() { python3 "$support/gnome-consent.py" indicator 2>/dev/null; }
indicator_is() { [ "$(indicator)" = "$1" ]; }

# The program's window takes the focus when it shows, from the receiver "other" that has it;
# the target receiver that opens after it has it then.
start_quibex_then_target() {
  start_receiver other 'Quibex GNOME Other'
  other_pid=$receiver_pid
  start_quibex
  wait_until 60 lost_focus other || fail "the program's window never took the focus"
  start_receiver target "$title"
  target_pid=$receiver_pid
}
too_early() { ran "$1" && fail "the task $1 ran before $2; the test needs a longer delay"; }

# The extension answers the quibex of the prefix it is installed in: the user's ~/.local.
install_beside_extension() {
  mkdir -p "$HOME/.local/bin"
  ln -sf "$install/quibex" "$HOME/.local/bin/quibex"
}
extension_call() {
  gdbus call --session --timeout 10 -d org.gnome.Shell -o /io/github/quibex/Windows \
    -m io.github.quibex.Windows."$1" "${@:2}" 2>&1
}
no_title_reason='this desktop lets no program find a window by its title; use Active Window'
# A task by title: the receiver "other" is newest and so has the focus when Quibex starts; then
# Quibex's own window has it.
start_other_then_quibex() {
  start_receiver other 'Quibex GNOME Other'
  other_pid=$receiver_pid
  start_quibex
  wait_until 60 lost_focus other || fail "the program's window never took the focus"
}

title='Quibex GNOME Receiver'
fresh_text='typed whole into GNOME, its first key too: 1{+}2=3? {(}ok{)}'
case "$case_name" in
active-window)
  {
    entry 'Quibex (Version 1.0)' 1
    delayed_entry 'Type' $'Active Window\x01'"$fresh_text"'{HELP}' 20
  } >"$install/quibex.task"
  start_quibex_then_target
  too_early Type "the receiver had the focus"
  consent accept
  wait_until 90 ran Type
  wait_until 30 got_help target
  expect_answers 'asked accepted'
  indicator_is shown || fail "the top bar showed no remote desktop indicator while Quibex typed"
  stop_quibex
  [ "$(typed target)" = 'typed whole into GNOME, its first key too: 1+2=3? (ok)' ] ||
    fail "the receiver read '$(typed target)'"
  [ "$(presses other)" = 0 ] || fail "the other window got keys: $(grep '^press' "$work/other.keys")"
  [ "$(status_of Type)" = Successful ] || fail "the task is '$(status_of Type)'"
  # The session ends with the program, and the indicator goes.
  wait_until 30 indicator_is hidden || fail "the indicator stayed after the program ended"
  ;;
refusal)
  # Two tasks of one catch-up share the refused question; one due later asks again.
  {
    entry 'Quibex (Version 1.0)' 3
    delayed_entry 'First' $'Active Window\x01''refused{HELP}' 20
    delayed_entry 'Second' $'Active Window\x01''refused too{HELP}' 20
    delayed_entry 'Later' $'Active Window\x01''asked again{HELP}' 50
  } >"$install/quibex.task"
  start_quibex_then_target
  too_early First "the receiver had the focus"
  consent refuse
  wait_until 90 ran Second
  expect_end 60 "$consent_pid" "the consent answerer"
  too_early Later "the first question was refused"
  consent accept
  wait_until 90 ran Later
  wait_until 30 got_help target
  expect_answers 'asked refused asked accepted'
  stop_quibex
  for task in First Second; do
    [ "$(status_of $task)" = Unsuccessful ] || fail "the task $task is '$(status_of $task)'"
    expect_reason $task 'the desktop refused to let Quibex type'
  done
  [ "$(status_of Later)" = Successful ] || fail "the task Later is '$(status_of Later)'"
  [ "$(typed target)" = 'asked again' ] || fail "the receiver read '$(typed target)'"
  ;;
no-answer)
  # The question stays open until the program gives up on it; a Program task runs meanwhile.
  {
    entry 'Quibex (Version 1.0)' 2
    delayed_entry 'Type' $'Active Window\x01''never typed{HELP}' 20
    delayed_entry 'Touch' "/usr/bin/touch $work/program-ran" 40 Program
  } >"$install/quibex.task"
  start_quibex_then_target
  too_early Type "the receiver had the focus"
  consent leave --wait 200
  wait_until 60 said asked || fail "the desktop asked nothing"
  wait_until 90 ran Touch
  [ -e "$work/program-ran" ] || fail "the Program task did not run while the question was open"
  said gone && fail "the question went before the Program task ran; the test needs a shorter delay"
  wait_until 200 ran Type
  expect_answers 'asked left gone'
  stop_quibex
  [ "$(status_of Type)" = Unsuccessful ] || fail "the task is '$(status_of Type)'"
  expect_reason Type "the desktop's question whether Quibex may type had no answer within 120 seconds"
  [ "$(status_of Touch)" = Successful ] || fail "the Program task is '$(status_of Touch)'"
  [ "$(presses target)" = 0 ] || fail "keys were typed: $(grep '^press' "$work/target.keys")"
  ;;
stop-sharing)
  {
    entry 'Quibex (Version 1.0)' 2
    delayed_entry 'First' $'Active Window\x01''first session, {HELP}' 20
    delayed_entry 'Second' $'Active Window\x01''second session{HELP}' 60
  } >"$install/quibex.task"
  start_quibex_then_target
  too_early First "the receiver had the focus"
  consent accept
  wait_until 90 ran First
  wait_until 30 got_help target
  expect_end 60 "$consent_pid" "the consent answerer"
  consent stop-sharing
  expect_end 60 "$consent_pid" "the stop-sharing press"
  wait_until 30 indicator_is hidden || fail "the indicator stayed after Stop Screen Sharing"
  too_early Second "the session was stopped"
  consent accept
  wait_until 90 ran Second
  wait_until 30 got_help target 2
  expect_answers 'asked accepted stopped asked accepted'
  stop_quibex
  [ "$(typed target)" = 'first session, ' ] || fail "the first task typed '$(typed target)'"
  second=$(awk '$1 == "press" && $2 == "1000058" { n++; next } n == 1 && $1 == "press" && $4 != "-" { printf "%s", $4 }' "$work/target.keys")
  second=$(printf '%b' "$(printf '%s' "$second" | sed 's/../\\x&/g')")
  [ "$second" = 'second session' ] || fail "the second task typed '$second'"
  for task in First Second; do
    [ "$(status_of $task)" = Successful ] || fail "the task $task is '$(status_of $task)'"
  done
  ;;
portal-restart)
  {
    entry 'Quibex (Version 1.0)' 2
    delayed_entry 'First' $'Active Window\x01''first{F1}' 20
    delayed_entry 'Second' $'Active Window\x01''second{HELP}' 60
  } >"$install/quibex.task"
  start_quibex_then_target
  too_early First "the receiver had the focus"
  consent accept
  wait_until 90 ran First
  expect_end 60 "$consent_pid" "the consent answerer"
  [ "$(status_of First)" = Successful ] || fail "the first task is '$(status_of First)'"
  portal_pids=()
  for name in org.freedesktop.portal.Desktop org.freedesktop.impl.portal.desktop.gnome; do
    portal_pids+=("$(owner_pid "$name")")
  done
  kill "${portal_pids[@]}"
  wait_until 30 no_owner org.freedesktop.portal.Desktop || fail "the portal did not end"
  too_early Second "the portal was ended"
  consent accept
  wait_until 90 ran Second
  wait_until 30 got_help target
  expect_answers 'asked accepted asked accepted'
  stop_quibex
  [ "$(typed target)" = 'firstsecond' ] || fail "the receiver read '$(typed target)'"
  [ "$(status_of Second)" = Successful ] || fail "the second task is '$(status_of Second)'"
  ;;
new-sessions-*)
  # A loaded machine: busy loops beside the desktop, together with the other two cases half its
  # processors.
  load=$(($(nproc) / 6))
  [ "$load" -lt 1 ] && load=1
  for _ in $(seq "$load"); do
    bash -c 'while :; do :; done' &
    pids+=($!)
  done
  wrong=0
  for round in $(seq 10); do
    rm -f "$work/consent.out"
    {
      entry 'Quibex (Version 1.0)' 1
      delayed_entry 'Type' $'Active Window\x01'"round $round: $fresh_text"'{HELP}' 15
    } >"$install/quibex.task"
    start_quibex_then_target
    too_early Type "the receiver had the focus in round $round"
    consent accept
    wait_until 90 ran Type
    wait_until 30 got_help target
    expect_end 90 "$consent_pid" "the consent answerer in round $round"
    stop_quibex
    wanted="round $round: typed whole into GNOME, its first key too: 1+2=3? (ok)"
    if [ "$(answers)" != 'asked accepted' ] || [ "$(typed target)" != "$wanted" ] ||
      [ "$(status_of Type)" != Successful ]; then
      wrong=$((wrong + 1))
      fail "round $round: asked '$(answers)', the task '$(status_of Type)', the receiver read '$(typed target)'"
    fi
    kill "$other_pid" "$target_pid"
    wait_until 30 ended "$target_pid"
  done
  [ "$wrong" = 0 ] || fail "$wrong of 10 new sessions lost keys or failed"
  ;;
off-layout)
  # GNOME's layout here is "us": it has no ä.
  {
    entry 'Quibex (Version 1.0)' 1
    delayed_entry 'Type' $'Active Window\x01''A1 äöü €ß~{HELP}' 20
  } >"$install/quibex.task"
  start_quibex_then_target
  too_early Type "the receiver had the focus"
  consent accept --wait 90
  wait_until 90 ran Type
  stop_quibex
  [ "$(status_of Type)" = Unsuccessful ] || fail "the task is '$(status_of Type)'"
  expect_reason Type "this desktop's keyboard layout has no key for \"ä\""
  [ "$(key_presses target)" = 0 ] || fail "keys were typed: '$(typed target)'"
  ;;
own-window)
  # Due while the program's own window has the focus: Alt+X would press its Exit.
  {
    entry 'Quibex (Version 1.0)' 1
    delayed_entry 'Type' $'Active Window\x01%X' 20
  } >"$install/quibex.task"
  start_receiver other 'Quibex GNOME Other'
  start_quibex
  wait_until 60 lost_focus other || fail "the program's window never took the focus"
  wait_until 90 ran Type
  has_focus other && fail "the receiver had the focus back when the task ran"
  ended "$quibex" && fail "the keys pressed Quibex's own Exit"
  indicator_is hidden || fail "a remote desktop session was started"
  stop_quibex
  [ "$(status_of Type)" = Unsuccessful ] || fail "the task is '$(status_of Type)'"
  expect_reason Type "$(reason_text kOwnWindowReason)"
  [ "$(presses other)" = 0 ] || fail "the other window got keys: $(grep '^press' "$work/other.keys")"
  ;;
by-title)
  install_beside_extension
  {
    entry 'Quibex (Version 1.0)' 1
    delayed_entry 'Type' "$title"$'\x01''Hello, GNOME: 1{+}2=3? {(}ok{)}{HELP}' 20
  } >"$install/quibex.task"
  start_receiver target "$title"
  start_other_then_quibex
  too_early Type "the program's window had the focus"
  consent accept
  wait_until 90 ran Type
  wait_until 30 got_help target
  expect_answers 'asked accepted'
  stop_quibex
  [ "$(typed target)" = 'Hello, GNOME: 1+2=3? (ok)' ] || fail "the receiver read '$(typed target)'"
  [ "$(presses other)" = 0 ] || fail "the other window got keys: $(grep '^press' "$work/other.keys")"
  [ "$(status_of Type)" = Successful ] || fail "the task is '$(status_of Type)'"
  ;;
minimized)
  install_beside_extension
  {
    entry 'Quibex (Version 1.0)' 1
    delayed_entry 'Type' $'Quibex GNOME Rec\x01''restored{HELP}' 25
  } >"$install/quibex.task"
  start_receiver target "$title"
  target_pid=$receiver_pid
  kill -USR1 "$target_pid"
  wait_until 30 grep -q '^minimized' "$work/target.keys" || fail "the receiver was not minimized"
  start_other_then_quibex
  too_early Type "the program's window had the focus"
  consent accept
  wait_until 90 ran Type
  wait_until 30 got_help target
  stop_quibex
  [ "$(typed target)" = 'restored' ] || fail "the receiver read '$(typed target)'"
  [ "$(status_of Type)" = Successful ] || fail "the task is '$(status_of Type)'"
  ;;
odd-title)
  # The window whose title begins with the wanted one is the newer; the exact one wins.
  install_beside_extension
  odd='Quibex "GNOME" \ Grüße € 😀'
  {
    entry 'Quibex (Version 1.0)' 1
    delayed_entry 'Type' "$odd"$'\x01''exactly{HELP}' 25
  } >"$install/quibex.task"
  start_receiver target "$odd"
  start_receiver longer "$odd and more"
  start_other_then_quibex
  too_early Type "the program's window had the focus"
  consent accept
  wait_until 90 ran Type
  wait_until 30 got_help target
  stop_quibex
  [ "$(typed target)" = 'exactly' ] || fail "the receiver read '$(typed target)'"
  [ "$(presses longer)" = 0 ] || fail "the window that begins so got keys"
  [ "$(status_of Type)" = Successful ] || fail "the task is '$(status_of Type)'"
  ;;
no-such-title)
  install_beside_extension
  {
    entry 'Quibex (Version 1.0)' 1
    delayed_entry 'Type' $'Quibex Nowhere\x01''never typed{HELP}' 20
  } >"$install/quibex.task"
  start_other_then_quibex
  wait_until 90 ran Type
  indicator_is hidden || fail "a remote desktop session was started"
  stop_quibex
  [ "$(status_of Type)" = Unsuccessful ] || fail "the task is '$(status_of Type)'"
  expect_reason Type 'no window titled "Quibex Nowhere"'
  [ "$(presses other)" = 0 ] || fail "keys were typed: $(grep '^press' "$work/other.keys")"
  ;;
focus-taken | dialog)
  # The target's program opens a window at the fifth key; only one of its own counts as the
  # target's. Enough keys that the new window has the focus long before the last one.
  install_beside_extension
  text='abcd{x 3000}'
  {
    entry 'Quibex (Version 1.0)' 1
    delayed_entry 'Type' "$title"$'\x01'"$text"'{HELP}' 20
  } >"$install/quibex.task"
  receiver_env=(QUIBEX_RECEIVER_OPEN_AFTER=5)
  [ "$case_name" = dialog ] && receiver_env+=(QUIBEX_RECEIVER_OPEN_DIALOG=1)
  start_receiver target "$title"
  receiver_env=()
  start_other_then_quibex
  too_early Type "the program's window had the focus"
  consent accept
  wait_until 90 ran Type
  stop_quibex
  grep -q '^opened' "$work/target.keys" || fail "the receiver opened no window"
  if [ "$case_name" = dialog ]; then
    [ "$(status_of Type)" = Successful ] || fail "the task is '$(status_of Type)': $(reason_of Type)"
  else
    [ "$(status_of Type)" = Unsuccessful ] || fail "the task is '$(status_of Type)'"
    reason=$(reason_of Type)
    [[ $reason =~ ^the\ window\ lost\ the\ focus\ after\ ([0-9]+)\ of\ 3005\ keys$ ]] ||
      fail "the reason is '$reason'"
    sent=${BASH_REMATCH[1]:-3005}
    [ "$sent" -ge 5 ] && [ "$sent" -lt 3005 ] || fail "typing stopped after $sent keys"
    got_help target && fail "the receiver got the last key"
  fi
  [ "$(presses other)" = 0 ] || fail "the other window got keys: $(grep '^press' "$work/other.keys")"
  ;;
extension-off)
  install_beside_extension
  {
    entry 'Quibex (Version 1.0)' 1
    delayed_entry 'Type' "$title"$'\x01''never typed{HELP}' 25
  } >"$install/quibex.task"
  start_receiver target "$title"
  start_other_then_quibex
  gnome-extensions disable windows@quibex.github.io
  wait_until 90 ran Type
  stop_quibex
  [ "$(status_of Type)" = Unsuccessful ] || fail "the task is '$(status_of Type)'"
  expect_reason Type "$no_title_reason, or turn on Quibex's GNOME Shell extension: gnome-extensions enable windows@quibex.github.io"
  [ "$(presses target)" = 0 ] || fail "keys were typed: $(grep '^press' "$work/target.keys")"
  ;;
not-quibex)
  # No link in ~/.local/bin: this copy of Quibex is not the one beside the extension.
  {
    entry 'Quibex (Version 1.0)' 1
    delayed_entry 'Type' "$title"$'\x01''never typed{HELP}' 20
  } >"$install/quibex.task"
  start_receiver target "$title"
  said=$(extension_call Find "$title")
  [[ $said == *AccessDenied* ]] || fail "another program's Find was answered: $said"
  said=$(extension_call Activate 1)
  [[ $said == *AccessDenied* ]] || fail "another program's Activate was answered: $said"
  start_other_then_quibex
  wait_until 90 ran Type
  stop_quibex
  [ "$(status_of Type)" = Unsuccessful ] || fail "the task is '$(status_of Type)'"
  expect_reason Type "$no_title_reason: Quibex's GNOME Shell extension answers only $HOME/.local/bin/quibex, not this copy of Quibex"
  [ "$(presses target)" = 0 ] || fail "keys were typed: $(grep '^press' "$work/target.keys")"
  ;;
*)
  fail "no case $case_name"
  ;;
esac
say_what_quibex_said
finish "$what"
