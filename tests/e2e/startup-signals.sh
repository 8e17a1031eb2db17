#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP while a box of the start-up is open: the report that no private
# folder holds the instance lock, the first start's reports (no task file yet), and the reports
# of a task file that cannot be read (the first box and the one behind it), and the report of a
# save that failed at the close (a file-size limit of 0). Each time the
# program must end within a generous bound, with status 0, having saved what its close saves
# (the task list, the two preferences), and must not come back as a window.
# Runs on the X display the caller provides (tests/support/with-xvfb.sh --wm).
# Usage: startup-signals.sh path/to/quibex
. "$(dirname "$0")/../support/prologue.sh"
program=$1
pids=()
at_exit 'for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done'

# Never due while the test runs: weekly, three days away.
day=$(LC_ALL=C date -d '+3 days' +%A)
two_tasks() {
  entry 'Quibex (Version 1.0)' 2
  entry 'First' 'Weekly' "$day" '9:05AM' 'Message' 'one' '' 'New'
  entry 'Second' 'Weekly' "$day" '9:10AM' 'Program' 'true' '' 'New'
}

# Windows of that process only: the boxes are titled "Quibex".
box_open() { xdotool search --all --onlyvisible --pid "$1" --name '^Quibex$' >/dev/null 2>&1; }
box_count() { xdotool search --all --onlyvisible --pid "$1" --name '^Quibex$' 2>/dev/null | wc -l; }
# Presses OK in the box on top and waits until the next one has taken its place.
next_box() {
  local pid=$1 wid
  wid=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Quibex$' 2>/dev/null | tail -1)
  [ -n "$wid" ] || return 1
  gone() { ! xdotool getwindowname "$wid" >/dev/null 2>&1 || ! xprop -id "$wid" WM_STATE 2>/dev/null | grep -q Normal; }
  # On a busy machine the box may not have the focus yet when the key comes, and the key is
  # lost: press again, as a person would, but only while the same box is still there.
  local try
  for try in 1 2 3; do
    xdotool windowactivate --sync "$wid" key --window "$wid" Return 2>/dev/null
    wait_until 10 gone && break
  done
  gone && wait_until 30 box_open "$pid"
}

# name  what the start meets  which box (1 the first)  signal  entries saved
rows=(
  "lock-report-term   no-lock-folder 1 TERM 2"
  "lock-report-int    no-lock-folder 1 INT  2"
  "lock-report-hup    no-lock-folder 1 HUP  2"
  "first-start-term   no-task-file   1 TERM 0"
  "first-start-int    no-task-file   1 INT  0"
  "first-start-hup    no-task-file   1 HUP  0"
  "first-start-second no-task-file   2 TERM 0"
  "unreadable-term    bad-count      1 TERM 0"
  "unreadable-hup     bad-count      1 HUP  0"
  "unreadable-second  bad-count      2 INT  0"
  "save-failed-term   save-fails     1 TERM 2"
  "save-failed-int    save-fails     1 INT  2"
  "save-failed-hup    save-fails     1 HUP  2"
)
# The main window, and its Exit pressed as a person would (Alt+X).
main_window() { xdotool search --all --onlyvisible --pid "$1" --name '^Quibex Task Scheduler 1\.0$' 2>/dev/null | head -1; }
press_exit() {
  local wid
  wid=$(main_window "$1")
  [ -n "$wid" ] && xdotool windowactivate --sync "$wid" key --window "$wid" alt+x 2>/dev/null
}

for row in "${rows[@]}"; do
  read -r name setup box signal count <<<"$row"
  dir=$work/$name
  mkdir -p "$dir/install" "$dir/config" "$dir/runtime" "$dir/cache"
  chmod 700 "$dir/runtime"
  cp "$program" "$dir/install/quibex"
  runtime=$dir/runtime
  case $setup in
    no-lock-folder)
      two_tasks >"$dir/install/quibex.task"
      # Neither the runtime folder nor our cache folder is private.
      chmod 755 "$dir/runtime"
      mkdir -m 755 "$dir/cache/Quibex"
      ;;
    no-task-file) ;;
    bad-count) printf 'Quibex (Version 1.0)\r\nabc\r\n' >"$dir/install/quibex.task" ;;
    save-fails) two_tasks >"$dir/install/quibex.task" ;;
  esac
  # Under the limit stderr goes through a pipe, which no file-size limit stops.
  limit=unlimited
  [ "$setup" = save-fails ] && limit=0
  XDG_CONFIG_HOME="$dir/config" XDG_RUNTIME_DIR="$runtime" XDG_CACHE_HOME="$dir/cache" \
    bash -c 'ulimit -f "$1" && exec "$0"' "$dir/install/quibex" "$limit" 2> >(cat >"$dir/err") &
  pid=$!
  pids+=("$pid")
  if [ "$setup" = save-fails ]; then
    wait_until 30 main_window "$pid" >/dev/null || fail "$name: the main window never showed"
    # Pressed again only while the window is still there and no box came.
    for _ in 1 2 3; do
      press_exit "$pid"
      wait_until 10 box_open "$pid" && break
    done
  fi
  if ! wait_until 30 box_open "$pid"; then
    fail "$name: no box appeared ($(ended "$pid" && echo ended || echo running): $(head -c 300 "$dir/err"); windows: $(xdotool search --all --pid "$pid" --name '' 2>/dev/null | while read -r w; do xdotool getwindowname "$w"; done | tr '\n' ','))"
    continue
  fi
  shown=1
  while [ "$shown" -lt "$box" ]; do
    next_box "$pid" || { fail "$name: box $((shown + 1)) did not appear"; break; }
    shown=$((shown + 1))
  done
  kill "-$signal" "$pid"
  if ! wait_until 30 ended "$pid"; then
    fail "$name: SIG$signal did not end the program within 30 s (windows: $(box_count "$pid") boxes)"
    continue
  fi
  wait "$pid"
  status=$?
  [ "$status" -eq 0 ] || fail "$name: ended with status $status after SIG$signal"
  file=$dir/install/quibex.task
  [ "$(head -1 "$file" | tr -d '\r')" = 'Quibex (Version 1.0)' ] &&
    [ "$(sed -n 2p "$file" | tr -d '\r')" = "$count" ] &&
    [ "$(wc -l <"$file")" -eq $((2 + 8 * count)) ] ||
    fail "$name: the list was not saved with $count entries: $(head -c 200 "$file" | tr '\r\n' '  ')"
  ini=$dir/config/Quibex/Quibex.ini
  if [ "$setup" = save-fails ]; then
    # Nothing could be written: the file is as it was, and the report went to stderr too.
    cmp -s "$file" <(two_tasks) || fail "$name: the task file changed"
    report_on_stderr() { grep -q '^quibex: Error' "$1" && grep -q 'quibex\.task: File too large' "$1"; }
    wait_until 30 report_on_stderr "$dir/err" ||
      fail "$name: stderr lacks the report: $(cat "$dir/err")"
  else
    grep -qx 'AskBeforeRun=Y' "$ini" 2>/dev/null && grep -qx 'ViewType=3' "$ini" ||
      fail "$name: the preferences were not saved"
  fi
  [ "$setup" = bad-count ] && ! grep -q '^abc' "$file.bak" 2>/dev/null &&
    fail "$name: the unreadable file was not kept as the backup"
  echo "$name: ended after SIG$signal in box $box"
done

finish startup-signals
