#!/usr/bin/env bash
# One task file of tests/data against the outputs recorded beside it: NAME.list.json (list
# --json), NAME.next (next), NAME.next25 (next -n 25), NAME.check (check, then its exit status)
# and NAME.stderr (what each of the four wrote to stderr, with its exit status). All of them look
# from one fixed moment, NAME.at when it exists, else Monday 12/14/2026 8:00:01 AM, in
# Europe/Berlin. With --record the outputs are written instead of compared.
# Usage: golden.sh path/to/quibex-tasks path/to/NAME.task [--record]
. "$(dirname "$0")/../support/prologue.sh"
tasks=$(realpath "$1")
task_file=$(realpath "$2")
record=${3:-}
[ -x "$tasks" ] || { echo "FAIL: no program at $tasks" >&2; exit 1; }
base=${task_file%.task}
name=$(basename "$base")
at="12/14/2026 8:00:01 AM"
[ -f "$base.at" ] && at=$(cat "$base.at")

export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" TZ=Europe/Berlin LC_ALL=C
unset DISPLAY WAYLAND_DISPLAY
# A copy under its own name in a folder of its own, so that no output names where it came from.
cp "$task_file" "$work/$name.task"
cd "$work" || exit 1

# run SUFFIX COMMAND...: stdout into SUFFIX, stderr and the exit status onto .stderr.
run() {
  local suffix=$1
  shift
  "$tasks" "$@" --file "$name.task" >"out/$name$suffix" 2>"$work/err"
  local status=$?
  [ "$suffix" = .check ] && echo "exit status $status" >>"out/$name$suffix"
  {
    echo "== $*: exit status $status"
    cat "$work/err"
  } >>"out/$name.stderr"
}
mkdir out
run .list.json list --json --at "$at"
run .next next --at "$at"
run .next25 next -n 25 --at "$at"
run .check check

if [ "$record" = --record ]; then
  cp out/* "$(dirname "$task_file")/" || exit 1
  echo "recorded $name"
  exit 0
fi
for produced in out/*; do
  expected="$(dirname "$task_file")/$(basename "$produced")"
  if [ ! -f "$expected" ]; then
    fail "nothing recorded as $expected"
  elif ! diff -u --label "$expected" --label "now" "$expected" "$produced" >&2; then
    fail "$name: $(basename "$produced") differs from what was recorded"
  fi
done
finish "$name as recorded"
