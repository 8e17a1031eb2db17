#!/usr/bin/env bash
# Installs the build into a fresh prefix, checks what is there with the validators, makes the
# prefix read-only and runs the installed program as an ordinary user on the X display the
# caller provides: no report at the first start, an empty list, a task written into the
# per-user file survives an Exit and a restart, and nothing is written under the prefix.
# Usage: installed.sh build-folder
. "$(dirname "$0")/../support/prologue.sh"
build=$1
here=$(dirname "$0")
. "$here/as-user.sh"
chmod 755 "$work"
prefix="$work/prefix"
running=""
at_exit '[ -n "$running" ] && kill -9 "$running" 2>/dev/null; chmod -R u+w "$work"; cleanup_user'

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; exit 1; }
id=io.github.quibex.Quibex
for file in bin/quibex bin/quibex-tasks share/quibex/Quibex.HLP share/applications/$id.desktop \
  share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg \
  share/man/man1/quibex.1.gz share/man/man1/quibex-tasks.1.gz share/doc/quibex/copyright \
  share/doc/quibex/changelog.gz share/gnome-shell/extensions/windows@quibex.github.io/extension.js \
  share/gnome-shell/extensions/windows@quibex.github.io/metadata.json; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
for size in 16 24 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ "$(identify -format '%wx%h' "$png" 2>&1)" = "${size}x${size}" ] || fail "no ${size}x${size} icon: $png"
done
desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "the desktop entry does not validate"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  fail "the metainfo does not validate: $(cat "$work/appstream.log")"

# A root-owned installation, read-only for everyone.
chmod -R a-w "$prefix"
find "$prefix" -printf '%p %s %m %T@\n' | sort >"$work/before"

where=$(run_as_user "$prefix/bin/quibex-tasks" where)
task="$user_home/.local/share/Quibex/quibex.task"
grep -qx 'layout:    installed' <<<"$where" || fail "quibex-tasks does not see an installed copy: $where"
grep -qx "task file: $task" <<<"$where" || fail "quibex-tasks names another task file: $where"

# 1. The first start of a new user: no report, and an empty list saved at Exit.
exec_as_user "$prefix/bin/quibex" 2>"$work/first.err" &
running=$!
wait_for_main_window
case $? in
  0) ;;
  2) fail "the first start showed a report" ;;
  *) fail "the main window did not appear" ;;
esac
wid=$(xdotool search --onlyvisible --name "^$caption\$" 2>/dev/null | head -1)
if [ -n "$wid" ]; then
  xdotool windowactivate --sync "$wid" 2>/dev/null
  focused() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$wid" ]; }
  wait_until 10 focused
  xdotool key --clearmodifiers alt+x
fi
expect_end 10 "$running" "the first start after Exit"
running=""
[ "$(cat "$task" 2>/dev/null)" = $'Quibex (Version 1.0)\r\n0\r' ] ||
  fail "the first start did not save an empty list in $task: $(od -c "$task" 2>&1 | head -3)"
[ "$(stat -c %a "$(dirname "$task")" 2>/dev/null)" = 700 ] || fail "the task file's folder is not private"

# 2. A task written into the per-user file is read at the next start and saved again at close.
day=$(LC_ALL=C date -d '+3 days' +%A)
printf '%s\r\n' 'Quibex (Version 1.0)' 1 'Backup' 'Weekly' "$day" '11:30PM' 'Program' '/bin/true' '' 'New' >"$work/one.task"
run_as_user cp "$work/one.task" "$task"
exec_as_user "$prefix/bin/quibex" 2>"$work/second.err" &
running=$!
wait_for_main_window
case $? in
  0) ;;
  2) fail "the second start showed a report" ;;
  *) fail "the main window did not appear again" ;;
esac
# The list read at the start is what the close saves.
rm -f "$task"
kill -TERM "$running"
expect_end 10 "$running" "the second start after SIGTERM"
running=""
cmp -s "$work/one.task" "$task" || fail "the task did not survive a restart: $(od -c "$task" | head -5)"

# 3. Start at login, through the companion command, for this user only.
run_as_user "$prefix/bin/quibex-tasks" autostart on >/dev/null || fail "autostart on failed"
entry="$user_home/.config/autostart/$id.desktop"
desktop-file-validate "$entry" || fail "the autostart entry does not validate"
grep -qx "Exec=$prefix/bin/quibex" "$entry" || fail "the autostart entry starts something else: $(cat "$entry")"
[ "$(run_as_user "$prefix/bin/quibex-tasks" autostart status)" = "on: $entry" ] || fail "autostart status is not on"
run_as_user "$prefix/bin/quibex-tasks" autostart off >/dev/null || fail "autostart off failed"
[ -e "$entry" ] && fail "autostart off left the entry"

find "$prefix" -printf '%p %s %m %T@\n' | sort >"$work/after"
diff "$work/before" "$work/after" >&2 || fail "something was written under the prefix"

for log in first second; do
  [ -s "$work/$log.err" ] && echo "--- $log start said:" >&2 && cat "$work/$log.err" >&2
done
finish "installed copy"
