#!/usr/bin/env bash
# Makes the README's pictures (docs/*.png) again from the real program: a copy of the built
# quibex, run from its own folder with a task list of its own, under a private Xvfb with openbox
# (tests/support/with-xvfb.sh), driven by xdotool with keys and clicks as a person would. The
# clock (libfaketime, package faketime) starts each run at Monday 21 December 2026, 10:00 UTC,
# so the pictures show the same moments every time; the list holds nothing due then (checked
# with quibex-tasks before the start), so no question comes up. Each picture comes from a fresh
# start of the program: the main window in Details and in Large Icons; the editor on a Keyboard
# task (Task Details, Task Schedule with General); the recorder with a few keys typed; the
# editor on an "Every week" task (Task Schedule with Custom); the message center after three
# message tasks were caught up; the about box. Each is cut, with the window manager's frame,
# from captures of the whole screen once three in a row are alike; every wait is bounded, and a
# window that does not come, or a message box in front of the main window, fails the script.
# The editor's tabs and its Record keys button are clicked at their design places.
# Nothing of yours is read or written: home, settings and runtime folder are temporary.
# Usage: scripts/screenshots.sh [build-folder [picture-folder]]
#   build-folder: build/ by default, which is then built first (a folder named is taken as it
#   is: the test suite must not rebuild what it tests); picture-folder: docs/ by default
#   (the test ReadmePictures writes into a temporary one).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
out=$(realpath -m "${2:-$root/docs}")
cd "$root"
if [ -z "${INSIDE_XVFB:-}" ]; then
  [ -z "${1:-}" ] && scripts/build.sh >/dev/null
  INSIDE_XVFB=1 exec tests/support/with-xvfb.sh --wm "$0" "$build" "$out"
fi
. tests/support/wait-until.sh
work=$(mktemp -d)
program=""
cleanup() {
  [ -n "$program" ] && kill -9 "$program" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
die() {
  echo "screenshots: $*" >&2
  exit 1
}

library=""
for candidate in /usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1 /usr/lib/*/faketime/libfaketimeMT.so.1; do
  [ -e "$candidate" ] && { library=$candidate; break; }
done
[ -n "$library" ] || die "libfaketime is not installed (Debian package faketime)"

mkdir -p "$out" "$work/program" "$work/home" "$work/config/Quibex" "$work/runtime"
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/home/data" \
  XDG_CACHE_HOME="$work/home/cache" XDG_RUNTIME_DIR="$work/runtime" TZ=UTC LC_ALL=C.UTF-8
unset SESSION_MANAGER
cp "$build/src/app/quibex" "$build/src/app/quibex-tasks" "$build/src/app/Quibex.HLP" "$work/program/"
moment="12/21/2026 10:00:00 AM"
fake_start="2026-12-21 10:00:00"

# Eight lines per entry: name, schedule, run day, run time, type, detail, last run, status.
entry() { printf '%s\r\n' "$@"; }
# Six tasks (as many as Details shows), each run recently or not due on that Monday morning.
everyday_list() {
  entry 'Quibex (Version 1.0)' 6
  entry 'Back up documents' 'Daily' '' '11:30PM' 'Program' 'rsync -a Documents/ /media/backup/Documents/' \
    '12/20/2026 11:30:02 PM' 'Successful'
  entry 'Stand-up' 'Every week' 'Monday,Wednesday,Friday' '9:45AM' 'Message' 'Stand-up in 15 minutes' \
    '12/21/2026 9:45:00 AM' 'Successful'
  entry 'Save the draft' 'Every 15 Minutes' '' '9:00AM' 'Keyboard' $'Draft - Text Editor\x01^s' \
    '12/21/2026 9:58:00 AM' 'Successful'
  entry 'Timesheet' 'Weekly' 'Friday' '4:30PM' 'Message' 'Fill in the timesheet' '12/18/2026 4:30:00 PM' 'Unsuccessful'
  entry 'Pay the rent' 'Every month' '1st,15th' '8:00AM' 'Message' 'Pay the rent' '12/15/2026 8:00:00 AM' 'Successful'
  entry 'Year-end report' 'Yearly' 'December 31' '6:00PM' 'Program' 'make-report --year' \
    '12/31/2025 6:00:01 PM' 'Successful'
}
# Three message tasks that fell due this morning while Quibex was not running.
catch_up_list() {
  entry 'Quibex (Version 1.0)' 3
  entry 'Stand-up' 'Every week' 'Monday,Wednesday,Friday' '9:45AM' 'Message' 'Stand-up in 15 minutes' \
    '12/18/2026 9:45:00 AM' 'Successful'
  entry 'Water the plants' 'Daily' '' '9:00AM' 'Message' 'Water the plants' '12/20/2026 9:00:00 AM' 'Successful'
  entry 'Backup disk' 'Weekly' 'Monday' '8:30AM' 'Message' 'Plug in the backup disk' \
    '12/14/2026 8:30:03 AM' 'Successful'
}
everyday_list >"$work/everyday.task"
catch_up_list >"$work/catch-up.task"
# None of the everyday tasks is due at the moment of the pictures (so no question can come),
# all three of the catch-up list are.
due_now() { "$work/program/quibex-tasks" next --file "$1" -n 20 --at "$moment" | grep -c "$moment" || true; }
[ "$(due_now "$work/everyday.task")" = 0 ] || die "a task of the everyday list is due at $moment"
[ "$(due_now "$work/catch-up.task")" = 3 ] || die "the catch-up list does not have three tasks due at $moment"

# Starts the program on a copy of a list, with the given preferences, at the fake moment.
start() {
  cp "$1" "$work/program/quibex.task"
  printf '[Task]\nAskBeforeRun=%s\nViewType=%s\n' "$2" "$3" >"$work/config/Quibex/Quibex.ini"
  LD_PRELOAD="$library" FAKETIME="@$fake_start" FAKETIME_DONT_FAKE_MONOTONIC=1 \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
    "$work/program/quibex" 2>>"$work/program.err" &
  program=$!
}
stop() {
  kill -TERM "$program" 2>/dev/null
  wait_until 20 ended "$program" || kill -9 "$program" 2>/dev/null
  wait "$program" 2>/dev/null || true
  program=""
}

# The id of the visible window with exactly this name, after waiting for it up to 20 seconds.
visible() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -1; }
found() { [ -n "$(visible "$1")" ]; }
window() {
  wait_until 20 found "$1" || die "no window \"$1\" appeared"
  visible "$1"
}
# Activates a window and waits until it has the focus.
activate() {
  local wid=$1
  xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
  wait_until 10 is_active "$wid" || die "window $wid did not take the focus"
}
is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
# Keys and clicks into the active window (with-xvfb's server has no other keyboard user).
keys() { xdotool key --clearmodifiers "$@"; }
# A click at a point of the window's inside, in pixels from its top-left corner.
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

# The window with its frame, as it is on the screen: PPM captures until three in a row are alike.
frame_of() {
  local wid=$1 info x y w h extents left right upper lower
  info=$(xwininfo -id "$wid")
  x=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
  w=$(awk '/Width:/ {print $NF}' <<<"$info")
  h=$(awk '/Height:/ {print $NF}' <<<"$info")
  extents=$(xprop -id "$wid" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ,)
  if [ -n "$extents" ]; then
    read -r left right upper lower <<<"$extents"
    x=$((x - left)) y=$((y - upper)) w=$((w + left + right)) h=$((h + upper + lower))
  fi
  echo "${w}x${h}+${x}+${y}"
}
capture() { import -window root -crop "$(frame_of "$1")" +repage "ppm:$2"; }
# Two shots show the same window when no more than a blinking text cursor (a line of a few
# pixels) tells them apart.
alike() {
  local differing
  differing=$(compare -metric AE "$1" "$2" null: 2>&1)
  [ "$?" -le 1 ] && awk -v d="$differing" 'BEGIN { exit !(d + 0 <= 40) }'
}
still=0
settled() {
  capture "$1" "$work/shot.ppm"
  if [ -f "$work/last.ppm" ] && alike "$work/shot.ppm" "$work/last.ppm"; then
    still=$((still + 1))
  else
    still=0
  fi
  mv "$work/shot.ppm" "$work/last.ppm"
  [ "$still" -ge 2 ]
}
# The darkest of a dozen shots over more than a blink: the one that shows the text cursor, so a
# window that did not change gives the same picture every time.
with_cursor() {
  local best="$work/last.ppm" darkest mean
  darkest=$(convert "$best" -format '%[fx:mean]' info:)
  for i in $(seq 1 12); do
    sleep 0.1
    capture "$1" "$work/blink-$i.ppm"
    alike "$work/blink-$i.ppm" "$work/last.ppm" || continue
    mean=$(convert "$work/blink-$i.ppm" -format '%[fx:mean]' info:)
    if awk -v a="$mean" -v b="$darkest" 'BEGIN { exit !(a < b) }'; then
      darkest=$mean best="$work/blink-$i.ppm"
    fi
  done
  echo "$best"
}
shoot() {
  local wid=$1 file=$2 picture
  rm -f "$work/last.ppm"
  still=0
  wait_until 20 settled "$wid" || die "the window for $file kept changing"
  picture=$(with_cursor "$wid")
  # No time stamps in the file, so a picture that did not change gives the same bytes.
  convert "$picture" -strip "png:$out/$file"
  echo "$out/$file"
}
# The main window, shown and in front, with no message box anywhere on the screen.
main_window() {
  local wid
  wid=$(window "Quibex Task Scheduler 1.0")
  activate "$wid"
  echo "$wid"
}
no_box() { ! found Quibex || die "a message box is showing: $(cat "$work/program.err")"; }

# The main window in Details and in Large Icons.
start "$work/everyday.task" Y 3
main=$(main_window)
no_box
shoot "$main" main-details.png
no_box
stop
start "$work/everyday.task" Y 0
main=$(main_window)
shoot "$main" main-large-icons.png
no_box
stop

# The editor on the Keyboard task: typing a name's first letters selects it in the list, which
# has the focus at the start; Alt+C is Change.
open_editor() {
  main=$(main_window)
  xdotool type --delay 50 "$1"
  keys alt+c
  editor=$(window "Task Schedule")
  activate "$editor"
}
# The editor's page tabs lie at the top of its strip, 8 pixels in from the window's corner; the
# schedule kinds' tabs at the top of theirs, 24 pixels in and 72 down (the design's places).
schedule_page() { click "$editor" 135 18; }
custom_page() { click "$editor" 115 82; }
start "$work/everyday.task" Y 3
open_editor "Save the"
shoot "$editor" editor-task-details.png
schedule_page
shoot "$editor" editor-schedule-general.png
stop

# The recorder, opened by the editor's Record keys button, with a few keys pressed.
start "$work/everyday.task" Y 3
open_editor "Save the"
click "$editor" 256 276
recorder=$(window "Key Macro Recorder")
activate "$recorder"
# A chord like ctrl+End releases Ctrl first, which the recorder rightly reads as End alone.
xdotool keydown ctrl key End keyup ctrl
xdotool type --delay 50 "Done"
keys Return
xdotool keydown ctrl key s keyup ctrl
shoot "$recorder" recorder.png
stop

# The editor on the "Every week" task: its Custom page.
start "$work/everyday.task" Y 3
open_editor "Stand"
schedule_page
custom_page
shoot "$editor" editor-schedule-custom.png
stop

# The message center: the three message tasks caught up at the first tick, without questions.
start "$work/catch-up.task" N 3
messages=$(window "Quibex Message Center")
# Each run is saved within about a second; once all three are, the center holds their lines.
all_ran() { [ "$(tr -d '\r' <"$work/program/quibex.task" | grep -c '^12/21/2026 ')" = 3 ]; }
wait_until 20 all_ran || die "the three message tasks were not caught up"
shoot "$messages" message-center.png
stop

# The about box: Alt+B is About.
start "$work/everyday.task" Y 3
main=$(main_window)
keys alt+b
about=$(window About)
shoot "$about" about.png
stop

[ -s "$work/program.err" ] && { echo "screenshots: the program said:" >&2; cat "$work/program.err" >&2; }
exit 0
