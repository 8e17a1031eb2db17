#!/usr/bin/env bash
# quibex-tasks list, next and check on the fixture files: the table, the JSON (parsed), the runs
# of the scheduler's quiet day in the order it makes them, and every problem of a damaged file
# with its line. None of it writes a file.
# Usage: task-file-commands.sh path/to/quibex-tasks path/to/tests/data
. "$(dirname "$0")/../support/prologue.sh"
tasks=$1
data=$2
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
unset DISPLAY WAYLAND_DISPLAY
start="12/14/2026 8:00:01 AM"
quiet="$data/quiet-day.task"
damaged="$data/damaged-entries.task"

# The table: a header and one row per entry, the next run last.
table=$("$tasks" list --file "$quiet" --at "$start") || fail "list ended with $?"
[ "$(wc -l <<<"$table")" -eq 7 ] || fail "list shows other rows: $table"
grep -q '^NAME  .*SCHEDULE  .*RUN DAY  .*RUN TIME  .*TYPE  .*LAST RUN  .*STATUS  .*NEXT RUN$' \
  <<<"$table" || fail "list has other columns: $(head -1 <<<"$table")"
grep -q '^Weekly report  .*Weekly  .*Friday  .*11:00AM  .*Message  .*New  .*12/18/2026 11:00:00 AM$' \
  <<<"$table" || fail "list shows the weekly report otherwise: $table"

# The JSON, parsed: the eight texts under their keys, next_run a moment or null.
"$tasks" list --json --file "$damaged" --at "$start" >"$work/list.json" 2>"$work/list.err" ||
  fail "list --json ended with $?"
python3 - "$work/list.json" <<'PY' || fail "list --json gives other values"
import json, sys
entries = json.load(open(sys.argv[1], encoding="utf-8"))
keys = ["name", "schedule", "run_day", "run_time", "type", "detail", "last_run", "status",
        "next_run", "cannot_be_judged"]
assert all(list(e) == keys for e in entries), [list(e) for e in entries]
assert [e["name"] for e in entries] == ["Backup", "Late", "Weekdays only", "Save", "Yesterday",
                                        "Month end"], entries
backup, late, weekdays, save = entries[:4]
assert backup["detail"] == "backup-tool --all" and backup["next_run"] == "12/14/2026 11:30:00 PM"
assert late["next_run"] is None
assert late["cannot_be_judged"] == 'Type mismatch: the run time "25:99XM" is not a time of day'
assert weekdays["next_run"] is None and weekdays["cannot_be_judged"] is None
assert save["detail"] == "Active Window^s" and save["next_run"] == "12/14/2026 9:00:00 AM"
PY
grep -q 'Input past end of file' "$work/list.err" || fail "list does not say the file ends early"

# Texts that JSON must escape (a C1 control too), and bytes beyond ASCII, valid or not.
printf 'Quibex (Version 1.0)\r\n1\r\nQuote " back \\ tab \t caf\xc3\xa9 \xff \xc0\xaf \xed\xa0\x80 \xc2\x9b\r\nDaily\r\n\r\n9:05AM\r\nKeyboard\r\nEditor \xe2\x80\x94 1\x01^s\r\n\r\nNew\r\n' \
  >"$work/odd.task"
"$tasks" list --json --file "$work/odd.task" --at "$start" >"$work/odd.json" || fail "odd list failed"
python3 - "$work/odd.json" <<'PY' || fail "list --json does not escape: $(cat "$work/odd.json")"
import json, sys
raw = open(sys.argv[1], "rb").read()
assert b"\t" not in raw and b"\x01" not in raw and b"\xff" not in raw and b"\xc2\x9b" not in raw, raw
(entry,) = json.loads(raw.decode("utf-8"))
assert entry["name"] == 'Quote " back \\ tab \t caf\u00e9 \ufffd \ufffd\ufffd \ufffd\ufffd\ufffd \u009b', entry["name"]
assert entry["detail"] == "Editor \u2014 1\x01^s", entry["detail"]
assert entry["next_run"] == "12/14/2026 9:05:00 AM", entry
PY
: >"$work/empty"
"$tasks" list --json --file "$work/empty" --at "$start" 2>/dev/null | python3 -c 'import json,sys; assert json.load(sys.stdin) == []' ||
  fail "an empty file is not an empty array"

# The quiet day of the scheduler tests: the runs it makes from 8:00 on, in its order.
expected="Monday 12/14/2026 9:30:00 AM      Morning mail
Monday 12/14/2026 2:00:00 PM      Team call
Tuesday 12/15/2026 7:00:00 AM     Invoices
Tuesday 12/15/2026 9:30:00 AM     Morning mail
Tuesday 12/15/2026 11:00:00 AM    Anniversary
Tuesday 12/15/2026 11:00:00 AM    Flowers
Wednesday 12/16/2026 9:30:00 AM   Morning mail"
got=$("$tasks" next -n 7 --at "$start" --file "$quiet")
[ "$got" = "$expected" ] || fail "next -n 7 says:
$got"
# A start later on Tuesday: first the catch-up of what expired today, in list order, at once.
got=$("$tasks" next --file "$quiet" -n 5 --at "12/15/2026 11:00:01 AM")
[ "$got" = "Tuesday 12/15/2026 11:00:01 AM    Morning mail
Tuesday 12/15/2026 11:00:01 AM    Invoices
Tuesday 12/15/2026 11:00:01 AM    Anniversary
Tuesday 12/15/2026 11:00:01 AM    Flowers
Wednesday 12/16/2026 9:30:00 AM   Morning mail" ] || fail "next after 11:00 says: $got"
[ "$("$tasks" next --file "$quiet" --at "$start" | wc -l)" -eq 10 ] || fail "next does not list 10"
got=$("$tasks" next --file "$damaged" -n 1 --at "$start" 2>/dev/null)
[ "$got" = 'Monday 12/14/2026 8:00:01 AM      Late  (cannot be judged: Type mismatch: the run time "25:99XM" is not a time of day)' ] ||
  fail "an entry that cannot be judged is not due at once: $got"

# check: a sound file, a damaged one with every problem on its line, files that cannot be read.
"$tasks" check --file "$quiet" >"$work/out" 2>&1 || fail "check of a sound file ended with $?"
[ -s "$work/out" ] && fail "check of a sound file says: $(cat "$work/out")"
"$tasks" check --file "$damaged" >"$work/out" 2>"$work/err"
[ $? -eq 1 ] || fail "check of a damaged file did not end with 1"
expected='entry 2 "Late", line 14: run time "25:99XM" is not a time of day
entry 3 "Weekdays only", line 20: schedule "Weekdays" is none of the eight kinds, so the entry never falls due
entry 4 "Save", line 32: keyboard detail has no separator between the window title and the keys
entry 5 "Yesterday", line 41: last run "yesterday" is not a date and time
entry 6 "Month end", line 45: run day "32nd" is not a day of the month, so the entry never falls due
line 51: Input past end of file; Quibex reads only the 6 entries before it'
[ "$(cat "$work/out")" = "$expected" ] || fail "check says:
$(cat "$work/out")"
printf 'Some other file\r\n1\r\n' >"$work/foreign.task"
"$tasks" check --file "$work/foreign.task" >"$work/out" 2>&1
[ $? -eq 1 ] && grep -q '^line 1: "Some other file" is not the header' "$work/out" ||
  fail "check takes a foreign file: $(cat "$work/out")"
for unreadable in "$work/missing.task" "$work"; do
  "$tasks" check --file "$unreadable" >"$work/out" 2>"$work/err"
  [ $? -eq 2 ] || fail "check of $unreadable did not end with 2"
  [ -s "$work/out" ] && fail "check of $unreadable printed: $(cat "$work/out")"
  grep -q "^quibex-tasks: .*$unreadable" "$work/err" || fail "no reason: $(cat "$work/err")"
  [ "$(grep -o -F "$unreadable" "$work/err" | wc -l)" -eq 1 ] ||
    fail "check of $unreadable does not name it once: $(cat "$work/err")"
done
"$tasks" list --file "$work" >/dev/null 2>&1
[ $? -eq 2 ] || fail "list of a folder did not end with 2"

# A new user of an installed copy: the per-user task file does not exist yet, and every command
# reads it as the empty list it is, making nothing; anything else in its place is reported once.
installed="$work/installed"
mkdir -p "$installed/bin" "$installed/share/quibex"
cp "$tasks" "$installed/bin/"
: >"$installed/share/quibex/Quibex.HLP"
while IFS='|' read -r place command status expected; do
  export XDG_DATA_HOME="$installed/$place"
  rm -rf "$XDG_DATA_HOME"
  per_user="$XDG_DATA_HOME/Quibex/quibex.task"
  case $place in
  folder) mkdir -p -m 700 "$XDG_DATA_HOME" "$XDG_DATA_HOME/Quibex" ;;
  folder-in-its-place) mkdir -p -m 700 "$XDG_DATA_HOME" "$XDG_DATA_HOME/Quibex" "$per_user" ;;
  esac
  # shellcheck disable=SC2086
  "$installed/bin/quibex-tasks" $command >"$work/out" 2>"$work/err"
  got=$?
  what="$command with $place"
  [ "$got" -eq "$status" ] || fail "$what ended with $got, not $status: $(cat "$work/err")"
  [ "$(cat "$work/out")" = "$expected" ] || fail "$what printed: $(cat "$work/out")"
  if [ "$status" -eq 0 ]; then
    [ -s "$work/err" ] && fail "$what said: $(cat "$work/err")"
    [ "$place" = none ] && [ -e "$XDG_DATA_HOME" ] && fail "$what made $XDG_DATA_HOME"
  else
    [ "$(grep -o -F "$per_user" "$work/err" | wc -l)" -eq 1 ] ||
      fail "$what does not name the file once: $(cat "$work/err")"
  fi
done <<'CASES'
none|check|0|
none|list|0|NAME  SCHEDULE  RUN DAY  RUN TIME  TYPE  LAST RUN  STATUS  NEXT RUN
none|list --json|0|[]
none|next|0|
folder|check|0|
folder|list --json|0|[]
folder-in-its-place|check|2|
folder-in-its-place|list|2|
folder-in-its-place|next|2|
CASES
export XDG_DATA_HOME="$work/data"

# Texts that would work a terminal (retitle it, clear it, move back over what it showed) come
# out escaped from every command, on both streams: no control character, C1 or stray byte.
{
  printf 'Quibex (Version 1.0)\r\n4\r\n'
  printf '%b\r\n' 'Retitle \x1b]0;owned\x07 \x1b]2;x\x1b\\' 'Daily' '' '9:00AM' 'Message' 'm' '' 'New' \
    'Clear \x1b[2J\x1b[H\x1bc' 'Daily\x1b[31m' '' '9:10AM' 'Message' 'm' '' 'New' \
    'Back\b\b\bspace, NUL \x00 here' 'Daily' '' '9:\x1b[5m20AM' 'Message' 'm' '' 'New' \
    'C1 \xc2\x9b2J, DEL \x7f, lone \x9b2J' 'Daily' '' '9:30AM' 'Keyboard' 'Editor\x01^s' '' 'New\x1b[0m'
} >"$work/hostile.task"
printf 'Quibex (Version 1.0)\r\n\x1b]0;count\x07\x9b2J\r\n' >"$work/hostile-count.task"
for command in list next check; do
  for file in hostile hostile-count; do
    arguments=(--file "$work/$file.task")
    [ "$command" = check ] || arguments+=(--at "$start")
    [ "$command" = next ] && arguments+=(-n 25)
    "$tasks" "$command" "${arguments[@]}" >"$work/out" 2>"$work/err"
    status=$?
    [ "$command" = check ] || [ $status -eq 0 ] || fail "$command of $file.task ended with $status"
    for stream in out err; do
      python3 - "$work/$stream" <<'PY' || fail "$command of $file.task: $stream is not terminal-safe: $(cat -v "$work/$stream")"
import sys
raw = open(sys.argv[1], "rb").read()
text = raw.decode("utf-8")  # stray bytes raise
bad = [c for c in text if (ord(c) < 0x20 and c != "\n") or 0x7F <= ord(c) <= 0x9F]
assert not bad, bad
PY
    done
  done
done
"$tasks" list --file "$work/hostile.task" --at "$start" >"$work/out" 2>/dev/null
python3 - "$work/out" <<'PY' || fail "list shows the escapes otherwise: $(cat "$work/out")"
import sys
header, *rows = open(sys.argv[1], encoding="utf-8").read().splitlines()
assert rows[0].startswith("Retitle \\x1b]0;owned\\x07 \\x1b]2;x\\x1b\\  "), rows[0]
assert rows[1].startswith("Clear \\x1b[2J\\x1b[H\\x1bc  "), rows[1]
assert rows[2].startswith("Back\\x08\\x08\\x08space, NUL \\x00 here  "), rows[2]
assert rows[3].startswith("C1 \\xc2\\x9b2J, DEL \\x7f, lone \\x9b2J  "), rows[3]
assert "Daily\\x1b[31m" in rows[1] and "9:\\x1b[5m20AM" in rows[2] and "New\\x1b[0m" in rows[3], rows
# The escapes are measured as they are shown: the columns stay straight.
column = header.index("SCHEDULE")
assert all(row[column:].startswith("Daily") for row in rows), (column, rows)
PY
got=$("$tasks" check --file "$work/hostile.task")
grep -qF 'entry 3 "Back\x08\x08\x08space, NUL \x00 here", line 22: run time "9:\x1b[5m20AM" is not a time of day' <<<"$got" ||
  fail "check shows a field's escapes otherwise: $got"
"$tasks" check --file "$work/hostile-count.task" >"$work/out" 2>/dev/null
grep -qF 'line 2: Type mismatch: the task count "\x1b]0;count\x07\x9b2J" is not a whole number' "$work/out" ||
  fail "check shows the count's escapes otherwise: $(cat "$work/out")"

# The count line against what follows it. Quibex takes in the blocks the count names (none for
# 0 or less) and leaves the rest unread, keeping a copy before a save drops it; check says so.
block=$'a\r\nDaily\r\n\r\n9:00AM\r\nMessage\r\nm\r\n\r\nNew\r\n'
while IFS='|' read -r count blocks after status expected; do
  {
    printf 'Quibex (Version 1.0)\r\n%s\r\n' "$count"
    for ((b = 0; b < blocks; ++b)); do printf '%s' "$block"; done
    printf '%s' "$after"
  } >"$work/counted.task"
  got=$("$tasks" check --file "$work/counted.task" 2>&1)
  [ $? -eq "$status" ] || fail "check of count \"$count\" with $blocks blocks did not end with $status"
  [ "$got" = "${expected//FILE/$work/counted.task}" ] ||
    fail "check of count \"$count\" with $blocks blocks says: $got"
done <<'CASES'
-1|1||1|line 3: the count "-1" on line 2 names no entries, so Quibex leaves this line and the rest unread; a save drops them and keeps the file as FILE.bak first
 -32768 |1||1|line 3: the count " -32768 " on line 2 names no entries, so Quibex leaves this line and the rest unread; a save drops them and keeps the file as FILE.bak first
0|1||1|line 3: the count "0" on line 2 names no entries, so Quibex leaves this line and the rest unread; a save drops them and keeps the file as FILE.bak first
1|2||1|line 11: the count "1" on line 2 names 1 entry, so Quibex leaves this line and the rest unread; a save drops them and keeps the file as FILE.bak first
2|3||1|line 19: the count "2" on line 2 names 2 entries, so Quibex leaves this line and the rest unread; a save drops them and keeps the file as FILE.bak first
1|1|x|1|line 11: the count "1" on line 2 names 1 entry, so Quibex leaves this line and the rest unread; a save drops them and keeps the file as FILE.bak first
-1|0||0|
0|0||0|
1|1||0|
CASES

# Wrong command lines say what is known; --help and --version on every command.
for wrong in "list --bogus" "next -n" "next -n 0" "next -n x" "next --at tomorrow" "check extra" \
  "list --file"; do
  # shellcheck disable=SC2086
  "$tasks" $wrong >"$work/out" 2>"$work/err"
  [ $? -eq 2 ] || fail "\"quibex-tasks $wrong\" did not end with status 2"
  [ -s "$work/out" ] && fail "\"quibex-tasks $wrong\" wrote to stdout"
  [ -s "$work/err" ] || fail "\"quibex-tasks $wrong\" said nothing"
done
"$tasks" list --bogus 2>&1 | grep -q 'known: --json, --at MOMENT, --file F' || fail "list hides its options"
"$tasks" nonsense 2>&1 | grep -q 'known: autostart list next check where' || fail "unknown command"
for command in list next check where autostart; do
  "$tasks" $command --help | grep -q "^Usage: quibex-tasks $command" || fail "$command --help"
  [ "$("$tasks" $command --version)" = "quibex-tasks 1.0" ] || fail "$command --version"
done
[ -n "$(ls -A "$work" | grep -v '^\(list\|odd\|out\|err\|foreign\|empty\|hostile\|counted\|installed\)')" ] && fail "files were written: $(ls -A "$work")"

finish "quibex-tasks list, next, check"
