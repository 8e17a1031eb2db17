#!/usr/bin/env bash
# Makes the README's pictures again: the real program and the window demos of the test tree
# under a private Xvfb with openbox, each window cut from a capture of the whole screen
# (import -window root; xwd shows later windows black). Writes docs/*.png.
# Usage: scripts/screenshots.sh [build-folder]   (builds it first when it is build/)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ "$build" = build ]; then scripts/build.sh >/dev/null; fi
if [ -z "${INSIDE_XVFB:-}" ]; then
  INSIDE_XVFB=1 exec tests/support/with-xvfb.sh --wm "$0" "$build"
fi
out=$PWD/docs
mkdir -p "$out"
work=$(mktemp -d)
trap 'jobs -p | xargs -r kill 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/program" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" TZ=UTC LC_ALL=C.UTF-8

# A list that shows each type and a few schedules; none falls due while the pictures are made.
day=$(LC_ALL=C date -d '+3 days' +%A)
cp "$build/src/app/quibex" "$build/src/app/Quibex.HLP" "$work/program/"
printf '%s\r\n' 'Quibex (Version 1.0)' 5 \
  'Backup' 'Weekly' "$day" '11:30PM' 'Program' 'rsync -a ~/work /backup' '12/18/2026 11:30:00 PM' 'Successful' \
  'Stand-up' 'Every week' 'Monday,Wednesday,Friday' '9:45AM' 'Message' 'Stand-up in 15 minutes' '12/18/2026 9:45:00 AM' 'Successful' \
  'Save work' 'Every 15 Minutes' '' '12:00AM' 'Keyboard' $'Editor\x01^s' '' 'New' \
  'Rent' 'Every month' '1st' '8:00AM' 'Message' 'Pay the rent' '12/1/2026 8:00:00 AM' 'Skipped' \
  'Reports' 'Yearly' 'December 31' '6:00PM' 'Program' 'make-reports --year' '' 'New' \
  >"$work/program/quibex.task"

# Waits for a visible window with this exact name, then shoots it with its frame.
shoot() {
  local name=$1 file=$2 wid=""
  for _ in $(seq 1 100); do
    wid=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | tail -1) && [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || { echo "screenshots: no window \"$name\"" >&2; return 1; }
  xdotool windowactivate --sync "$wid" 2>/dev/null || true
  sleep 1 # let the window paint; this is a picture, not a test
  # The window with the frame the window manager put around it.
  local x y w h info extents left right upper lower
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
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$out/$file"
  echo "docs/$file"
}

start_program() {
  printf '[Task]\nAskBeforeRun=Y\nViewType=%s\n' "$1" >"$work/config/Quibex/Quibex.ini"
  "$work/program/quibex" &
  program=$!
}
stop_program() { kill -TERM "$program"; wait "$program" || true; }
mkdir -p "$work/config/Quibex"

start_program 3
shoot "Quibex Task Scheduler 1.0" main-details.png
stop_program
start_program 0
shoot "Quibex Task Scheduler 1.0" main-large-icons.png
stop_program

demo() {
  local program=$1 name=$2 file=$3
  shift 3
  "$program" "$@" >/dev/null &
  local pid=$!
  shoot "$name" "$file"
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null || true
}
demos="$build/tests/ui"
demo "$demos/editor/TaskEditorDemo" "Task Schedule" editor-task-details.png 0 0 60 keyboard
demo "$demos/editor/TaskEditorDemo" "Task Schedule" editor-schedule-general.png 1 0 60
demo "$demos/editor/TaskEditorDemo" "Task Schedule" editor-schedule-custom.png 1 1 60
demo "$demos/recorder/RecorderDemo" "Key Macro Recorder" recorder.png
demo "$demos/messages/MessageCenterDemo" "Quibex Message Center" message-center.png 60
demo "$demos/about/AboutDemo" "About" about.png about
