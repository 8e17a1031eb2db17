# Sourced by the keyboard cases against the real desktops (tests/desktops): what a case reads
# of the key receivers ($work/NAME.keys), of the task file ($install/quibex.task), of the
# program's trace ($work/quibex.err, its pid in $quibex) and of the session bus.

# The text of the key presses the receiver NAME logged, up to the Help key that ends a sequence.
typed() {
  local hex
  hex=$(awk '$1 == "press" && $2 == "1000058" { exit } $1 == "press" && $4 != "-" { printf "%s", $4 }' "$work/$1.keys")
  printf '%b' "$(printf '%s' "$hex" | sed 's/../\\x&/g')"
}

presses() { grep -c '^press ' "$work/$1.keys"; }

# Presses of keys other than Shift, Ctrl and Alt: a new GNOME session is primed with a tap of
# Ctrl and Shift before its keymap can be read, and that tap may reach the focused window.
key_presses() { grep '^press ' "$work/$1.keys" | grep -cv '^press 100002[013] '; }

field() { awk -v name="$1" -v at="$2" '{ sub(/\r$/, "") } $0 == name { n = NR } n && NR == n + at { print; exit }' "$install/quibex.task"; }

status_of() { field "$1" 7; }

# The moment SECONDS from now as the task file writes it.
moment() { date -d "@$(($(date +%s) + $1))" '+%-m/%-d/%Y %-I:%M:%S %p'; }

ran() { local status; status=$(status_of "$1"); [ -n "$status" ] && [ "$status" != New ] && [ "$status" != Skipped ]; }

# Why the entry NAME was unsuccessful, as the program traces it at its close.
reason_of() { sed -n "s/^quibex-trace unsuccessful $1: //p" "$work/quibex.err" | tail -1; }

# The text of a string constant of KeyboardFailures.h, its pieces joined.
reason_text() {
  sed -n "/$1/,/;$/p" "$failures_header" | grep -o '"[^"]*"' | tr -d '"\n'
}

stop_quibex() {
  kill -TERM "$quibex"
  wait_until 30 ended "$quibex" || fail "the program did not end at SIGTERM"
}

say_what_quibex_said() {
  grep -v '^quibex-trace \(shown\|view\)' "$work/quibex.err" >"$work/said" 2>/dev/null
  [ -s "$work/said" ] && echo "--- the program said:" >&2 && cat "$work/said" >&2
}

# owner_pid NAME: the process that owns a bus name.
owner_pid() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID "string:$1" 2>/dev/null |
    awk '/uint32/ { print $2 }'
}

no_owner() { [ -z "$(owner_pid "$1")" ]; }
