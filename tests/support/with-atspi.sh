#!/usr/bin/env bash
# Runs a command with the desktop's accessibility stack, as a screen reader has it: a private
# session bus, at-spi2-core's bus launcher and registry on it, and Qt told to expose its windows
# to them. Inside a display wrapper: with-xvfb.sh --wm with-atspi.sh cmd args...
set -u
if [ -z "${QUIBEX_ATSPI_BUS:-}" ]; then
  export QUIBEX_ATSPI_BUS=1
  exec dbus-run-session -- "$0" "$@"
fi
. "$(dirname "${BASH_SOURCE[0]}")/wait-until.sh"

launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || { echo "with-atspi.sh: $launcher is missing (at-spi2-core)" >&2; exit 1; }
"$launcher" --launch-immediately >/dev/null 2>&1 &
launcher_pid=$!
trap 'kill "$launcher_pid" 2>/dev/null; wait "$launcher_pid" 2>/dev/null' EXIT
bus_up() {
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    >/dev/null 2>&1
}
wait_until 30 bus_up || { echo "with-atspi.sh: the accessibility bus never came up" >&2; exit 1; }
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
unset NO_AT_BRIDGE
"$@"
