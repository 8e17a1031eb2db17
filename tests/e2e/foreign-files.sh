#!/usr/bin/env bash
# Files another user could have written: a task file, or its folder, that belongs to another
# user or that others may write (the data folder in a shared folder, with another user's
# Quibex/ in it, open to all, holding a task file), and a settings file of that kind. Quibex
# reports it, runs nothing from it and saves nothing there: its due Program task does not run,
# and the file and folder are as they were after the close. The same task runs where the
# folder is the user's (also open to all with the sticky bit, or writable by the user's private
# group). Rows that make files another user's need root; elsewhere they skip.
# Runs on the X display the caller provides (tests/support/with-xvfb.sh --wm).
# Usage: foreign-files.sh path/to/quibex
. "$(dirname "$0")/../support/prologue.sh"
program=$1
root=false
[ "$(id -u)" -eq 0 ] && root=true
# The user's private group, when there is one: named as the user, and the user's primary group.
private_group=""
[ "$(id -un)" = "$(id -gn)" ] && private_group=$(id -g)

box_open() { xdotool search --all --onlyvisible --pid "$1" --name '^Quibex$' >/dev/null 2>&1; }

# name  needs (any, root, upg: the user's private group)  what is made  what Quibex does
rows=(
  "own                      any  nothing              runs"
  "sticky-folder-open       any  sticky-folder        runs"
  "private-group-folder     upg  private-group-folder runs"
  "folder-open-to-others    any  open-folder          refuses-tasks"
  "file-open-to-others      any  open-file            refuses-tasks"
  "planted-in-shared-folder root planted              refuses-tasks"
  "file-of-another-user     root other-file           refuses-tasks"
  "folder-of-others-group   root other-group-folder   refuses-tasks"
  "empty-folder-of-another  root other-empty-folder   refuses-tasks"
  "settings-of-another-user root other-settings       refuses-settings"
  "settings-folder-open     any  open-settings-folder refuses-settings"
)

# What may not change: the kind, owner, mode, size and time of each path, and the bytes.
state() {
  local path
  for path in "$@"; do
    stat -c '%n %F %i %u %g %a %s %y' "$path" 2>&1
    [ -d "$path" ] && ls -A "$path"
    [ -f "$path" ] && md5sum <"$path"
  done
  true
}

names=()
for row in "${rows[@]}"; do
  read -r name needs what expected <<<"$row"
  if [ "$needs" = root ] && ! $root; then
    echo "$name: skipped (needs root to make files another user's)"
    continue
  fi
  if [ "$needs" = upg ] && [ -z "$private_group" ]; then
    echo "$name: skipped (the user has no private group)"
    continue
  fi
  dir=$work/$name
  # An installed copy, whose task file lives in the data folder: here a shared one.
  mkdir -p "$dir/prefix/bin" "$dir/prefix/share/quibex" "$dir/shared/Quibex" "$dir/config/Quibex" \
    "$dir/runtime"
  chmod 700 "$dir/runtime"
  chmod 1777 "$dir/shared"
  cp "$program" "$dir/prefix/bin/quibex"
  echo help >"$dir/prefix/share/quibex/Quibex.HLP"
  tasks=$dir/shared/Quibex
  # Past its time at any moment of the day: it runs at the first tick, unasked.
  {
    entry 'Quibex (Version 1.0)' 1
    entry 'Planted' 'Every 15 Minutes' '' '12:00AM' 'Program' "/bin/touch $dir/ran" '' 'New'
  } >"$tasks/quibex.task"
  printf '[Task]\nAskBeforeRun=N\nViewType=0\n' >"$dir/config/Quibex/Quibex.ini"
  case $what in
    sticky-folder) chmod 1777 "$tasks" ;;
    private-group-folder) chgrp "$private_group" "$tasks" && chmod 770 "$tasks" ;;
    open-folder) chmod 777 "$tasks" ;;
    open-file) chmod 666 "$tasks/quibex.task" ;;
    planted) chmod 777 "$tasks" && chown 4242:4242 "$tasks" "$tasks/quibex.task" ;;
    other-file) chown 4242:4242 "$tasks/quibex.task" ;;
    other-group-folder) chgrp 4242 "$tasks" && chmod 770 "$tasks" ;;
    other-empty-folder) rm "$tasks/quibex.task" && chown 4242:4242 "$tasks" ;;
    other-settings) chown 4242:4242 "$dir/config/Quibex/Quibex.ini" ;;
    open-settings-folder) chmod 777 "$dir/config/Quibex" ;;
  esac
  state "$tasks" "$tasks/quibex.task" >"$dir/tasks.before"
  state "$dir/config/Quibex" "$dir/config/Quibex/Quibex.ini" >"$dir/settings.before"
  env XDG_CONFIG_HOME="$dir/config" XDG_RUNTIME_DIR="$dir/runtime" XDG_DATA_HOME="$dir/shared" \
    XDG_CACHE_HOME="$dir/cache" HOME="$dir" "$dir/prefix/bin/quibex" 2>"$dir/err" &
  started_programs+=("$!")
  names+=("$name $expected $!")
done

# Where the task runs, it has run; where it is refused, the report is open by then, and the
# task, started with the others, has not run.
for item in "${names[@]}"; do
  read -r name expected pid <<<"$item"
  case $expected in
    runs) wait_until 60 test -e "$work/$name/ran" || fail "$name: the task did not run: $(head -c 300 "$work/$name/err")" ;;
    *) wait_until 60 box_open "$pid" || fail "$name: no report appeared: $(head -c 300 "$work/$name/err")" ;;
  esac
done
for item in "${names[@]}"; do
  read -r name expected pid <<<"$item"
  [ "$expected" != runs ] && [ -e "$work/$name/ran" ] && fail "$name: the planted task ran"
  # In the load's report a termination signal ends the program after its close sequence.
  kill -TERM "$pid"
done
for item in "${names[@]}"; do
  read -r name expected pid <<<"$item"
  dir=$work/$name
  wait_for_end 60 "$pid" || fail "$name: SIGTERM did not end the program"
  tasks=$dir/shared/Quibex
  case $expected in
    refuses-tasks)
      [ -e "$dir/ran" ] && fail "$name: the planted task ran"
      [ "$(state "$tasks" "$tasks/quibex.task")" = "$(cat "$dir/tasks.before")" ] ||
        fail "$name: the task folder changed: $(diff "$dir/tasks.before" <(state "$tasks" "$tasks/quibex.task"))"
      ;;
    refuses-settings)
      [ -e "$dir/ran" ] && fail "$name: the task ran unasked, as the other user's settings say"
      [ "$(state "$dir/config/Quibex" "$dir/config/Quibex/Quibex.ini")" = "$(cat "$dir/settings.before")" ] ||
        fail "$name: the settings changed: $(diff "$dir/settings.before" <(state "$dir/config/Quibex" "$dir/config/Quibex/Quibex.ini"))"
      ;;
  esac
  echo "$name: checked"
done

finish "foreign files"
