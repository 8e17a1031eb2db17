#!/usr/bin/env bash
# quibex-tasks from a copy in its own folder (a name that needs quoting in a desktop entry):
# it finds the task file beside quibex, turns start at login on and off with an entry that
# validates and starts that very program, and refuses what it does not know.
# Usage: companion.sh path/to/quibex-tasks path/to/quibex
. "$(dirname "$0")/../support/prologue.sh"
folder="$work/my tools \$HOME 100%"
mkdir -p "$folder" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
cp "$1" "$2" "$folder/"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" HOME="$work"
tasks="$folder/quibex-tasks"

where=$("$tasks" where)
grep -qx 'layout:    own folder' <<<"$where" || fail "not an own-folder copy: $where"
grep -qxF "task file: $folder/quibex.task" <<<"$where" || fail "another task file: $where"
grep -qxF "settings:  $work/config/Quibex/Quibex.ini" <<<"$where" || fail "other settings: $where"
grep -qxF "lock:      $folder (a lock on the folder itself)" <<<"$where" || fail "another lock: $where"
grep -q "^socket:    $work/runtime/quibex-[0-9a-f]*\.socket\$" <<<"$where" || fail "another socket: $where"

# The GNOME Shell extension: where GNOME Shell would load it from, the user's folder first, and
# whether the user's GNOME settings turn it on (settings of this run only).
export XDG_DATA_HOME="$work/data" XDG_DATA_DIRS="$work/system" GSETTINGS_BACKEND=memory
gnome_line() { "$tasks" where | sed -n 's/^GNOME Shell extension: //p'; }
[ "$(gnome_line)" = 'not installed' ] || fail "an extension was found: $(gnome_line)"
uuid=windows@quibex.github.io
for prefix in "$work/system" "$work/data"; do
  mkdir -p "$prefix/gnome-shell/extensions/$uuid"
  echo '{}' >"$prefix/gnome-shell/extensions/$uuid/metadata.json"
done
if command -v gsettings >/dev/null && gsettings get org.gnome.shell enabled-extensions >/dev/null 2>&1; then
  [ "$(gnome_line)" = "$work/data/gnome-shell/extensions/$uuid, off (gnome-extensions enable $uuid)" ] ||
    fail "the extension is not off in the user's folder: $(gnome_line)"
else
  [ "$(gnome_line)" = "$work/data/gnome-shell/extensions/$uuid (GNOME's settings cannot be read to tell whether it is on)" ] ||
    fail "no GNOME settings, yet: $(gnome_line)"
fi
unset XDG_DATA_HOME XDG_DATA_DIRS GSETTINGS_BACKEND

entry="$work/config/autostart/io.github.quibex.Quibex.desktop"
[ "$("$tasks" autostart status)" = off ] || fail "start at login is on before it was turned on"
"$tasks" autostart on >/dev/null || fail "autostart on failed"
desktop-file-validate "$entry" || fail "the autostart entry does not validate"
# The Exec value, unescaped as a desktop reads it: one quoted word naming the program.
exec_line=$(grep '^Exec=' "$entry")
expected="Exec=\"$(sed 's/\$/\\\\$/g; s/%/%%/g' <<<"$folder")/quibex\""
[ "$exec_line" = "$expected" ] || fail "the entry starts something else: $exec_line, not $expected"
[ "$("$tasks" autostart status)" = "on: $entry" ] || fail "autostart status is not on"
"$tasks" autostart off >/dev/null || fail "autostart off failed"
[ -e "$entry" ] && fail "autostart off left the entry"
"$tasks" autostart off >/dev/null || fail "a second autostart off failed"

for wrong in "" "nonsense" "autostart" "autostart maybe" "where extra"; do
  # shellcheck disable=SC2086
  "$tasks" $wrong >/dev/null 2>&1
  [ $? -eq 2 ] || fail "\"quibex-tasks $wrong\" did not end with status 2"
done
[ "$("$tasks" --version)" = "quibex-tasks 1.0" ] || fail "--version says: $("$tasks" --version)"
"$tasks" --help | grep -q '^  autostart on|off|status' || fail "--help does not list autostart"
[ -e "$folder/quibex.task" ] && fail "quibex-tasks wrote a task file"

finish quibex-tasks
