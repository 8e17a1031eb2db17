#!/usr/bin/env bash
# Task files that are no list to read, for both programs, on the X display the caller provides
# (tests/support/with-xvfb.sh --wm): a named pipe, links to /dev/zero and /dev/null, a socket,
# a folder, a sparse file larger than any list, a backup name that links to the user's own file,
# and a list with a 50 MB field. Each gets its expected report, stays untouched, and neither
# program waits on it: quibex-tasks ends by itself with the reason, quibex shows its report (or,
# for the last two, its window without a report),
# stays alive and ends on SIGTERM. The named pipe once more through the close a user makes:
# the close shows the save report and its warning. The settings file as a named pipe, links to a
# named pipe and to a device node, a folder and a file of garbage; and the task file swapped after
# the start for a link to a named pipe or a device node, then saved by the close.
# (The texts of the reports are checked by the core's table of the same files.)
# Usage: hostile-files.sh path/to/quibex path/to/quibex-tasks
. "$(dirname "$0")/../support/prologue.sh"
program=$1
tasks=$2
caption="Quibex Task Scheduler 1.0"

# What each case puts at the task file's place, and what the reports must say about it (none:
# the file is read and no report is shown).
make_case() {
  local name=$1 file=$2
  case $name in
    named-pipe) mkfifo "$file" ;;
    link-to-dev-zero) ln -s /dev/zero "$file" ;;
    device) ln -s /dev/null "$file" ;;
    socket) python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$file" ;;
    folder) mkdir "$file" && echo "the user's bytes" >"$file/inside" ;;
    oversized) truncate -s $((256 * 1024 * 1024 + 1)) "$file" ;;
    bak-link)
      entry 'Some other file' 1 >"$file"
      echo "the user's own file" >"$(dirname "$file")/own-file"
      ln -s own-file "$file.bak"
      ;;
    big-field)
      {
        entry 'Quibex (Version 1.0)' 1 'Big' 'Weekly' "$(LC_ALL=C date -d '+3 days' +%A)" \
          '11:30PM' 'Message'
        head -c $((50 * 1024 * 1024)) /dev/zero | tr '\0' 'm'
        printf '\r\n'
        entry '' 'New'
      } >"$file"
      ;;
  esac
}
reason() {
  case $1 in
    named-pipe) echo 'a named pipe, not a regular file' ;;
    link-to-dev-zero | device) echo 'a character device, not a regular file' ;;
    socket) echo 'a socket, not a regular file' ;;
    folder) echo 'a folder, not a regular file' ;;
    oversized) echo 'beyond the 268435456 of the largest task list' ;;
  esac
}
cases=(named-pipe link-to-dev-zero device socket folder oversized bak-link big-field)

# Kind, size, change time and link target of what lies at the path, with the file a backup link points to.
state() {
  stat -c '%F %s %z %N' "$1"
  [ -e "$(dirname "$1")/own-file" ] && cat "$(dirname "$1")/own-file"
  [ -f "$1" ] && [ ! -L "$1" ] && [ "$(stat -c %s "$1")" -lt 100000000 ] && md5sum <"$1"
  true
}

# 1. quibex-tasks: status 2 with the reason for what is no file to read; the others are read.
for name in "${cases[@]}"; do
  dir="$work/cli-$name"
  mkdir -p "$dir"
  file="$dir/quibex.task"
  make_case "$name" "$file"
  before=$(state "$file")
  for command in check list next; do
    timeout 60 "$tasks" "$command" --file "$file" >"$dir/out" 2>"$dir/err"
    status=$?
    if [ -n "$(reason "$name")" ]; then
      [ "$status" -eq 2 ] || fail "quibex-tasks $command, $name: status $status, not 2"
      grep -qF "quibex-tasks: " "$dir/err" && grep -qF "$(reason "$name")" "$dir/err" &&
        [ "$(grep -o -F "$file" "$dir/err" | wc -l)" -eq 1 ] ||
        fail "quibex-tasks $command, $name: says $(cat "$dir/err")"
    elif [ "$command" = check ] && [ "$name" = bak-link ]; then
      [ "$status" -eq 1 ] || fail "quibex-tasks check, $name: status $status, not 1"
    else
      [ "$status" -eq 0 ] || fail "quibex-tasks $command, $name: status $status: $(cat "$dir/err")"
    fi
  done
  [ "$(state "$file")" = "$before" ] || fail "quibex-tasks, $name: the file changed"
done

# 2. quibex: the report, alive, SIGTERM ends it.
prepare() {
  local name=$1
  private_copy "$work/$name" "$program"
  make_case "${name%-closed}" "$work/$name/install/quibex.task"
}
box() { xdotool search --all --onlyvisible --pid "$1" --name '^Quibex$' 2>/dev/null | head -1; }
box_open() { [ -n "$(box "$1")" ]; }
window_shown() { xdotool search --all --onlyvisible --pid "$1" --name "^$caption\$" >/dev/null 2>&1; }
# Answers the open box with Enter and waits until it has gone.
answer() {
  local pid=$1 wid
  wid=$(box "$pid")
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid" 2>/dev/null
  xdotool key --clearmodifiers Return
  wait_until 30 gone "$pid" "$wid"
}
gone() { ! xdotool search --all --onlyvisible --pid "$1" --name '^Quibex$' 2>/dev/null | grep -qx "$2"; }
terminate() {
  local name=$1 pid=$2
  kill -TERM "$pid"
  if wait_until 60 ended "$pid"; then
    wait "$pid"
    local status=$?
    [ "$status" -eq 0 ] || fail "quibex, $name: ended with status $status after SIGTERM"
  else
    fail "quibex, $name: SIGTERM did not end the program within 60 s"
  fi
}

for name in "${cases[@]}"; do
  prepare "$name"
  file="$work/$name/install/quibex.task"
  before=$(state "$file")
  start_private "$name"
  pid=$started
  if [ -n "$(reason "$name")" ]; then
    if wait_until 120 box_open "$pid"; then
      kill -0 "$pid" 2>/dev/null || fail "quibex, $name: not alive while its report is open"
      terminate "$name" "$pid"
    else
      fail "quibex, $name: no report appeared"
    fi
    [ "$(state "$file")" = "$before" ] || fail "quibex, $name: the file changed"
    [ -n "$(ls -A "$work/$name/install" | grep -vx 'quibex\|quibex.task')" ] &&
      fail "quibex, $name: files were left: $(ls -A "$work/$name/install")"
  else
    if wait_until 120 window_shown "$pid"; then
      box_open "$pid" && fail "quibex, $name: a report appeared"
      terminate "$name" "$pid"
    else
      fail "quibex, $name: the window never appeared"
    fi
    case $name in
      bak-link)
        [ "$(cat "$(dirname "$file")/own-file")" = "the user's own file" ] || fail "quibex: the backup was written through its link"
        [ -L "$file.bak" ] && fail "quibex: the backup is still a link"
        [ "$(head -1 "$file.bak" | tr -d '\r')" = 'Some other file' ] || fail "quibex: the backup does not hold the old file"
        ;;
      big-field)
        [ "$(state "$file" | tail -1)" = "$(tail -1 <<<"$before")" ] || fail "quibex: the 50 MB field was not saved whole"
        ;;
    esac
  fi
done

# 3. The close a user makes: the load's two boxes answered, Exit, then the save report.
name=named-pipe-closed
prepare "$name"
file="$work/$name/install/quibex.task"
before=$(state "$file")
start_private "$name"
pid=$started
if wait_until 120 box_open "$pid" && answer "$pid" && wait_until 30 box_open "$pid" && answer "$pid" &&
  wait_until 60 window_shown "$pid"; then
  wid=$(xdotool search --all --onlyvisible --pid "$pid" --name "^$caption\$" | head -1)
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
  xdotool key --clearmodifiers alt+x
  if wait_until 60 box_open "$pid"; then
    answer "$pid"
    if wait_until 30 box_open "$pid"; then
      answer "$pid"
    else
      fail "quibex, $name: no save warning"
    fi
    if wait_until 30 ended "$pid"; then
      wait "$pid" || fail "quibex, $name: ended with status $?"
    else
      fail "quibex, $name: did not end after the close"
    fi
  else
    fail "quibex, $name: the close showed no save report"
  fi
else
  fail "quibex, $name: the load's reports could not be answered"
fi
[ "$(state "$file")" = "$before" ] || fail "quibex, $name: the file changed"

# The close a user makes (Exit) with BOXES reports answered on the way; the program then ends by
# itself with status 0, and no further report appears.
close_answering() {
  local name=$1 pid=$2 boxes=$3 wid i
  wid=$(xdotool search --all --onlyvisible --pid "$pid" --name "^$caption\$" | head -1)
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
  xdotool key --clearmodifiers alt+x
  for ((i = 1; i <= boxes; i++)); do
    if wait_until 60 box_open "$pid"; then
      answer "$pid"
    else
      fail "quibex, $name: report $i of the close did not appear"
      return
    fi
  done
  if wait_until 60 ended "$pid"; then
    wait "$pid" || fail "quibex, $name: ended with status $?"
  else
    box_open "$pid" && fail "quibex, $name: an extra report at the close" ||
      fail "quibex, $name: did not end after the close"
  fi
}
one_task() { entry 'Quibex (Version 1.0)' 1 'Kept' 'Weekly' "$(LC_ALL=C date -d '+3 days' +%A)" \
  '11:30PM' 'Message' 'hello' '' 'New'; }
root_only() { [ "$(id -u)" -eq 0 ]; }

# 4. The settings file: anything but a regular file is reported at the start (never waited on)
# and never written; at the close its report says the settings were not saved. A file Qt cannot
# parse is rewritten without a report.
# name  what lies at Quibex.ini  reports at the start  reports at the close
settings_rows=(
  "settings-pipe          pipe         1 1"
  "settings-link-to-pipe  link-to-pipe 1 1"
  "settings-link-to-node  link-to-node 1 1"
  "settings-folder        folder       1 1"
  "settings-garbage       garbage      0 0"
)
for row in "${settings_rows[@]}"; do
  read -r name kind opening closing <<<"$row"
  [ "$kind" = link-to-node ] && ! root_only && continue
  private_copy "$work/$name" "$program"
  one_task >"$work/$name/install/quibex.task"
  ini=$work/$name/config/Quibex/Quibex.ini
  case $kind in
    pipe) mkfifo "$ini" ;;
    link-to-pipe) mkfifo "$work/$name/pipe" && ln -s ../../pipe "$ini" ;;
    link-to-node) mknod "$work/$name/node" c 1 3 && ln -s ../../node "$ini" ;;
    folder) mkdir "$ini" ;;
    garbage) printf '[Task\n\001\002 garbage ===\n[[[\n' >"$ini" ;;
  esac
  before=$(state "$ini")
  [ -e "$work/$name/node" ] && node_before=$(stat -c '%F %t:%T' "$work/$name/node")
  start_private "$name"
  pid=$started
  for ((i = 1; i <= opening; i++)); do
    if wait_until 120 box_open "$pid"; then answer "$pid"; else fail "quibex, $name: no report at the start"; fi
  done
  if wait_until 120 window_shown "$pid"; then
    box_open "$pid" && fail "quibex, $name: an extra report at the start"
    close_answering "$name" "$pid" "$closing"
  else
    fail "quibex, $name: the window never appeared"
  fi
  if [ "$kind" = garbage ]; then
    grep -qx 'AskBeforeRun=Y' "$ini" || fail "quibex, $name: the settings were not written: $(cat -A "$ini")"
  else
    [ "$(state "$ini")" = "$before" ] || fail "quibex, $name: the settings file changed"
  fi
  [ -e "$work/$name/pipe" ] && { [ -p "$work/$name/pipe" ] || fail "quibex, $name: the pipe was replaced"; }
  [ -e "$work/$name/node" ] && { [ "$(stat -c '%F %t:%T' "$work/$name/node")" = "$node_before" ] ||
    fail "quibex, $name: the device node was replaced"; }
done

# 5. The task file swapped after the start for a link to a named pipe or a device node (made here):
# the close's save keeps them as they are and reports it, then the warning.
for kind in pipe node; do
  name=swapped-to-$kind
  [ "$kind" = node ] && ! root_only && continue
  private_copy "$work/$name" "$program"
  file=$work/$name/install/quibex.task
  one_task >"$file"
  start_private "$name"
  pid=$started
  if wait_until 120 window_shown "$pid"; then
    case $kind in
      pipe) mkfifo "$work/$name/thing" ;;
      node) mknod "$work/$name/thing" c 1 3 ;;
    esac
    thing_before=$(stat -c '%F %t:%T %z' "$work/$name/thing")
    ln -sf ../thing "$file"
    close_answering "$name" "$pid" 2
    [ "$(stat -c '%F %t:%T %z' "$work/$name/thing")" = "$thing_before" ] ||
      fail "quibex, $name: what the link points to was replaced"
    [ -L "$file" ] || fail "quibex, $name: the link was replaced"
    [ -n "$(ls -A "$work/$name" | grep -vx 'install\|config\|runtime\|thing\|err')" ] &&
      fail "quibex, $name: files were left: $(ls -A "$work/$name")"
  else
    fail "quibex, $name: the window never appeared"
  fi
done

finish "hostile files"
