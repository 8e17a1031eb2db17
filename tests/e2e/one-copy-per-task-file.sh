#!/usr/bin/env bash
# One copy per task file, whatever the environment: a second copy started on the same task file
# with another runtime folder, none, another cache folder, none, another HOME, or the task folder
# reached through a link, ends by itself and shows no window, while the first runs on. An
# installed copy's per-user folder that is not there yet is made, private, before the lock.
# Runs on the X display the caller provides (tests/support/with-xvfb.sh).
# Usage: one-copy-per-task-file.sh path/to/quibex
. "$(dirname "$0")/../support/prologue.sh"
program=$1
caption="Quibex Task Scheduler 1.0"

windows_of() { xdotool search --all --onlyvisible --pid "$1" --name "^$caption\$" 2>/dev/null; }
has_window() { [ -n "$(windows_of "$1")" ]; }

# name  layout  first copy's environment  second copy's; each a list of VAR=VALUE, "-VAR" unsets.
# D is the data folder, L a link to it; R1 and R2 private runtime folders; C1 and C2 cache
# folders; H1 and H2 home folders.
rows=(
  "runtime-set-and-unset installed HOME=H1,XDG_DATA_HOME=D,XDG_RUNTIME_DIR=R1 HOME=H1,XDG_DATA_HOME=D,-XDG_RUNTIME_DIR"
  "two-runtime-folders   installed HOME=H1,XDG_DATA_HOME=D,XDG_RUNTIME_DIR=R1 HOME=H1,XDG_DATA_HOME=D,XDG_RUNTIME_DIR=R2"
  "cache-set-and-unset   installed HOME=H1,XDG_DATA_HOME=D,-XDG_RUNTIME_DIR,XDG_CACHE_HOME=C1 HOME=H1,XDG_DATA_HOME=D,-XDG_RUNTIME_DIR,-XDG_CACHE_HOME"
  "two-cache-folders     installed HOME=H1,XDG_DATA_HOME=D,-XDG_RUNTIME_DIR,XDG_CACHE_HOME=C1 HOME=H1,XDG_DATA_HOME=D,-XDG_RUNTIME_DIR,XDG_CACHE_HOME=C2"
  "home-changed          installed HOME=H1,XDG_DATA_HOME=D,-XDG_RUNTIME_DIR,-XDG_CACHE_HOME HOME=H2,XDG_DATA_HOME=D,-XDG_RUNTIME_DIR,-XDG_CACHE_HOME"
  "through-a-link        installed HOME=H1,XDG_DATA_HOME=D,XDG_RUNTIME_DIR=R1 HOME=H1,XDG_DATA_HOME=L,XDG_RUNTIME_DIR=R2"
  "own-folder            own       HOME=H1,XDG_RUNTIME_DIR=R1 HOME=H2,-XDG_RUNTIME_DIR,-XDG_CACHE_HOME"
)

# start DIR PROGRAM ENVIRONMENT LOG: the program with the row's environment, in the background; its pid
# in $started.
start() {
  local dir=$1 exe=$2 environment=$3 log=$4 item
  # Nothing of the caller's folders: unset unless the row sets it.
  local unset=(-u XDG_RUNTIME_DIR -u XDG_CACHE_HOME -u XDG_DATA_HOME) set=()
  IFS=, read -ra items <<<"$environment"
  for item in "${items[@]}"; do
    item=${item//=D/=$dir/data}
    item=${item//=L/=$dir/data-link}
    item=${item//=R1/=$dir/r1}
    item=${item//=R2/=$dir/r2}
    item=${item//=C1/=$dir/c1}
    item=${item//=C2/=$dir/c2}
    item=${item//=H1/=$dir/h1}
    item=${item//=H2/=$dir/h2}
    case $item in
      -*) ;;
      *) set+=("$item") ;;
    esac
  done
  env "${unset[@]}" "${set[@]}" XDG_CONFIG_HOME="$dir/config" "$exe" 2>"$log" &
  started=$!
}

first=""
at_exit '[ -n "$first" ] && kill -9 "$first" 2>/dev/null'
for row in "${rows[@]}"; do
  read -r name layout one two <<<"$row"
  dir=$work/$name
  mkdir -p "$dir/config" "$dir/h1" "$dir/h2" "$dir/r1" "$dir/r2" "$dir/data"
  chmod 700 "$dir/r1" "$dir/r2"
  ln -s data "$dir/data-link"
  if [ "$layout" = installed ]; then
    mkdir -p "$dir/prefix/bin" "$dir/prefix/share/quibex"
    cp "$program" "$dir/prefix/bin/quibex"
    echo help >"$dir/prefix/share/quibex/Quibex.HLP"
    exe=$dir/prefix/bin/quibex
    task_folder=$dir/data/Quibex
  else
    mkdir -p "$dir/install"
    cp "$program" "$dir/install/quibex"
    printf 'Quibex (Version 1.0)\r\n0\r\n' >"$dir/install/quibex.task"
    exe=$dir/install/quibex
    task_folder=$dir/install
  fi

  start "$dir" "$exe" "$one" "$dir/first.err"
  first=$started
  if ! wait_until 30 has_window "$first"; then
    fail "$name: the first copy showed no window: $(head -c 300 "$dir/first.err")"
    kill -9 "$first" 2>/dev/null
    first=""
    continue
  fi
  start "$dir" "$exe" "$two" "$dir/second.err"
  second=$started
  if wait_for_end 30 "$second"; then
    [ "$status" -eq 0 ] || fail "$name: the second copy ended with status $status"
  else
    fail "$name: the second copy ran beside the first"
  fi
  kill -0 "$first" 2>/dev/null || fail "$name: the first copy is gone"
  [ "$(xdotool search --all --onlyvisible --name "^$caption\$" 2>/dev/null | wc -l)" -eq 1 ] ||
    fail "$name: not one main window"
  if [ "$layout" = installed ]; then
    [ "$(stat -c '%a %u' "$task_folder" 2>/dev/null)" = "700 $(id -u)" ] ||
      fail "$name: the per-user folder is not private: $(stat -c '%a %u' "$task_folder" 2>&1)"
  fi
  kill -TERM "$first"
  wait_for_end 30 "$first" || fail "$name: the first copy did not end on SIGTERM"
  first=""
  echo "$name: checked"
done

finish "one copy per task file"
