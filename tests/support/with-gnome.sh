#!/usr/bin/env bash
# Runs a command in a headless GNOME Shell session of its own (Wayland only, a 1280x900 virtual
# monitor), with the real desktop portal and its GNOME backend, as an ordinary user: as root the
# session and the command run as nobody. The session has a private 0700 runtime folder, a private
# session bus (dbus-run-session) and a private system bus of its own config, which gnome-shell
# needs. What that user must read is copied into a folder it can read, as with-sway.sh does:
# every argument that names a file, this support folder (its copy's path is in
# QUIBEX_TEST_SUPPORT, with gnome-consent.py, which answers the desktop's question) and the leak
# suppressions LSAN_OPTIONS names. The logs of the shell, the portal and the bus are in
# $QUIBEX_GNOME_LOGS while the command runs; with QUIBEX_GNOME_KEEP_LOGS=DIR they are copied to a
# folder of their own in it at the end. Exits 77 (skipped) when GNOME Shell or the portal is
# missing, but fails under CI=true. With --extension DIR, the GNOME Shell extension in DIR (a
# folder named by its uuid) is installed for the user and enabled before the shell starts.
# Usage: with-gnome.sh [--extension DIR] cmd args...
set -u
. "$(dirname "$0")/wait-until.sh"
. "$(dirname "$0")/stage-arguments.sh"

portal=/usr/libexec/xdg-desktop-portal
portal_gnome=/usr/libexec/xdg-desktop-portal-gnome

# Inside the session bus, as the user: the shell, the portal, then the command.
if [ "${1:-}" = "--inside" ]; then
  stage=$2
  shift 2
  logs="$stage/logs"
  export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland XDG_SESSION_DESKTOP=gnome
  # Nothing that moves or lands on its own: windows in the middle (the consent program finds
  # the question there), no animations, no hot corner, no blanking in a long test.
  gsettings set org.gnome.mutter center-new-windows true
  gsettings set org.gnome.desktop.interface enable-animations false
  gsettings set org.gnome.desktop.interface enable-hot-corners false
  gsettings set org.gnome.desktop.session idle-delay 0
  gsettings set org.gnome.desktop.screensaver lock-enabled false
  gsettings set org.gnome.shell welcome-dialog-last-shown-version "'999'"
  if [ -d "$stage/extension" ]; then
    uuid=$(ls "$stage/extension")
    mkdir -p "$HOME/.local/share/gnome-shell/extensions"
    cp -r "$stage/extension/$uuid" "$HOME/.local/share/gnome-shell/extensions/"
    gsettings set org.gnome.shell enabled-extensions "['$uuid']"
  fi
  pids=()
  # A shell stuck in its start-up does not end at SIGTERM either.
  end_all() {
    local pid
    kill "${pids[@]}" 2>/dev/null
    for pid in "${pids[@]}"; do
      wait_until 10 ended "$pid" || kill -KILL "$pid" 2>/dev/null
    done
    wait 2>/dev/null
  }
  trap end_all EXIT
  # The shell logs the moment its start-up has completed. Now and then, under load, gnome-shell
  # 43 hangs in it for good (after asking for its PolKit permission) or ends in it: such a shell
  # is ended or let go, and another one started, twice at most.
  name_owned() {
    gdbus call --session --timeout 5 -d org.freedesktop.DBus -o /org/freedesktop/DBus \
      -m org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true
  }
  shell_names_free() { ! name_owned org.gnome.Shell && ! name_owned org.gnome.Mutter.DisplayConfig; }
  started_or_end() { grep -q 'GNOME Shell started at' "$logs/shell.log" || ended "$shell"; }
  for attempt in 1 2 3; do
    gnome-shell --headless --wayland --no-x11 --virtual-monitor 1280x900 >>"$logs/shell.log" 2>&1 3>&- &
    shell=$!
    pids=("$shell")
    wait_until 45 started_or_end
    if grep -q 'GNOME Shell started at' "$logs/shell.log" || [ "$attempt" = 3 ]; then
      break
    fi
    if ended "$shell"; then
      status=0
      wait "$shell" 2>/dev/null || status=$?
      echo "with-gnome: gnome-shell ended in its start-up (status $status); starting another" \
        >>"$logs/shell.log"
    else
      echo "with-gnome: gnome-shell hung in its start-up; starting another" >>"$logs/shell.log"
      # Where it hangs, for whoever looks into it.
      command -v gdb >/dev/null &&
        timeout 30 gdb -batch -p "$shell" -ex 'thread apply all bt 12' >>"$logs/shell.log" 2>&1 </dev/null
      kill -KILL "$shell"
      wait "$shell" 2>/dev/null
    fi
    # The bus lets go of its names a moment after; a shell started before then finds
    # org.gnome.Shell taken and ends.
    wait_until 30 shell_names_free
  done
  shell_call() {
    gdbus call --session --timeout 5 -d org.gnome.Shell -o /org/gnome/Shell \
      -m org.freedesktop.DBus.Properties."$1" org.gnome.Shell "${@:2}" 2>/dev/null
  }
  if ended "$shell" || ! grep -q 'GNOME Shell started at' "$logs/shell.log" ||
    ! [ -S "$XDG_RUNTIME_DIR/wayland-0" ]; then
    echo "with-gnome: gnome-shell did not start:" >&2
    tail -30 "$logs/shell.log" >&2
    exit 1
  fi
  # The shell starts in its overview, which is left so that windows take the keys.
  overview_is() { shell_call Get OverviewActive | grep -q "<$1>"; }
  overview_left() {
    overview_is false && return 0
    shell_call Set OverviewActive '<false>' >/dev/null
    return 1
  }
  if ! wait_until 30 overview_left; then
    echo "with-gnome: the shell stayed in its overview" >&2
    exit 1
  fi
  export WAYLAND_DISPLAY=wayland-0
  # A portal the bus starts again (after the test ended one) gets the session's variables too.
  dbus-update-activation-environment WAYLAND_DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_TYPE \
    XDG_SESSION_DESKTOP DBUS_SYSTEM_BUS_ADDRESS
  "$portal_gnome" --verbose >"$logs/portal-gnome.log" 2>&1 3>&- &
  pids+=($!)
  "$portal" --verbose >"$logs/portal.log" 2>&1 3>&- &
  pids+=($!)
  portal_up() { name_owned org.freedesktop.portal.Desktop && name_owned org.freedesktop.impl.portal.desktop.gnome; }
  if ! wait_until 30 portal_up; then
    echo "with-gnome: the desktop portal did not start:" >&2
    tail -20 "$logs/portal.log" "$logs/portal-gnome.log" >&2
    exit 1
  fi
  # Its errors to the caller's stderr (fd 3), apart from the bus's own talk.
  "$@" 2>&3
  status=$?
  # The shell itself gone, or hung in its end (gnome-shell 43 run headless on a loaded machine
  # has been seen to crash): not the command's fault, told apart so that the case runs once more.
  shell_gone() { ended "$shell" || ! { overview_is true || overview_is false; }; }
  if [ "$status" -ne 0 ] && [ "$status" -ne 77 ] && shell_gone; then
    echo "with-gnome: gnome-shell ended during the command:" >&3
    tail -30 "$logs/shell.log" >&3
    exit 75
  fi
  exit "$status"
fi

missing=()
for tool in gnome-shell dbus-daemon dbus-run-session dbus-send gsettings gdbus python3; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
# The accessibility bus: how the answerer finds the question.
for tool in "$portal" "$portal_gnome" /usr/libexec/at-spi-bus-launcher; do
  [ -x "$tool" ] || missing+=("$tool")
done
PATH=/usr/bin:/bin python3 -c 'import dbus, gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
  missing+=(python3-dbus/python3-gi/gir1.2-atspi-2.0)
if [ ${#missing[@]} -ne 0 ]; then
  echo "with-gnome: missing ${missing[*]} (scripts/install-deps.sh installs them)" >&2
  [ "${CI:-}" = true ] && exit 1
  exit 77
fi

extension=""
if [ "${1:-}" = "--extension" ]; then
  extension=$2
  shift 2
fi

here=$(cd "$(dirname "$0")" && pwd)
stage=$(mktemp -d)
runtime=$(mktemp -d)
chmod 755 "$stage"
chmod 700 "$runtime"
mkdir -p "$stage/files" "$stage/home" "$stage/logs"
cp -r "$here" "$stage/support"
if [ -n "$extension" ]; then
  mkdir "$stage/extension"
  cp -r "$extension" "$stage/extension/"
  chmod -R a+rX "$stage/extension"
fi
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown 65534:65534 "$runtime" "$stage/home" "$stage/logs"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
fi
system_bus=""
command_line="$*"
cleanup() {
  [ -n "$system_bus" ] && kill "$system_bus" 2>/dev/null
  wait 2>/dev/null
  if [ -n "${QUIBEX_GNOME_KEEP_LOGS:-}" ]; then
    kept="$QUIBEX_GNOME_KEEP_LOGS/${stage##*/}"
    mkdir -p "$kept" && cp "$stage"/logs/* "$kept/" && echo "$command_line" >"$kept/command"
  fi
  rm -rf "$stage" "$runtime"
}
trap cleanup EXIT

stage_arguments "$stage" "$@"

# The system bus: anyone may own and call anything, it is the session's alone.
cat >"$stage/system-bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$runtime/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_type="method_call"/>
    <allow send_type="signal"/>
    <allow send_requested_reply="true" send_type="method_return"/>
    <allow send_requested_reply="true" send_type="error"/>
    <allow receive_type="method_call"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
    <allow receive_type="signal"/>
  </policy>
</busconfig>
EOF
chmod 644 "$stage/system-bus.conf"

# The session bus and what it starts write to its log, not to the command's output.
cat >"$stage/session-bus" <<EOF
#!/bin/sh
exec dbus-daemon "\$@" >&2 3>&-
EOF
chmod 755 "$stage/session-bus"

# The caller's folder may be one the user cannot enter (a build inside a private folder).
cd "$stage/home" || exit 1
user_env=(env -i PATH=/usr/bin:/bin HOME="$stage/home" XDG_RUNTIME_DIR="$runtime" LANG=C.UTF-8)
"${as_user[@]}" "${user_env[@]}" dbus-daemon --config-file="$stage/system-bus.conf" --nofork \
  >"$stage/logs/system-bus.log" 2>&1 &
system_bus=$!
system_socket_or_end() { [ -S "$runtime/system_bus_socket" ] || ended "$system_bus"; }
wait_until 30 system_socket_or_end
if [ ! -S "$runtime/system_bus_socket" ]; then
  echo "with-gnome: the system bus did not start:" >&2
  cat "$stage/logs/system-bus.log" >&2
  exit 1
fi

"${as_user[@]}" "${user_env[@]}" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$runtime/system_bus_socket" \
  QUIBEX_TEST_SUPPORT="$stage/support" QUIBEX_GNOME_LOGS="$stage/logs" LSAN_OPTIONS="$lsan" \
  ASAN_OPTIONS="${ASAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" \
  dbus-run-session --dbus-daemon="$stage/session-bus" -- \
  bash "$stage/support/with-gnome.sh" --inside "$stage" "${args[@]}" \
  3>&2 2>>"$stage/logs/bus.log"
status=$?
if [ "$status" -eq 75 ]; then
  echo "with-gnome: once more, on a fresh shell" >&2
  "${as_user[@]}" "${user_env[@]}" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$runtime/system_bus_socket" \
    QUIBEX_TEST_SUPPORT="$stage/support" QUIBEX_GNOME_LOGS="$stage/logs" LSAN_OPTIONS="$lsan" \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" \
    dbus-run-session --dbus-daemon="$stage/session-bus" -- \
    bash "$stage/support/with-gnome.sh" --inside "$stage" "${args[@]}" \
    3>&2 2>>"$stage/logs/bus.log"
  status=$?
fi
if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
  echo "--- the session said:" >&2
  tail -20 "$stage/logs/bus.log" >&2
  echo "--- gnome-shell said:" >&2
  tail -20 "$stage/logs/shell.log" >&2
fi
exit "$status"
