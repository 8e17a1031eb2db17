#!/usr/bin/env bash
# Runs a command in a headless KDE Plasma session of its own: KWin's virtual backend, a private
# session bus, and the real desktop portal with its KDE backend, as an ordinary user (as root
# everything runs as nobody), each run with its own 0700 runtime folder. With --xwayland KWin
# also runs XWayland on a display it picks; the command finds it in QUIBEX_KWIN_X_DISPLAY, and in
# DISPLAY too only with --display. With --layouts us,de KWin's keymap has those layouts (the
# first one in use), read from the session's kxkbrc as Plasma writes it. The command gets
# WAYLAND_DISPLAY, XDG_CURRENT_DESKTOP=KDE, QUIBEX_TEST_SUPPORT (a readable copy of this folder)
# and QUIBEX_KWIN_LOGS (the folder of KWin's and the portal's logs). What the user must read is
# copied into a folder it can read, as with-sway.sh does. Exits 77 (skipped) when a package is
# missing, but fails where CI=true. The portal's KDE backend runs only on Qt 5's Wayland
# platform; without it the command still runs, with no portal and the reason in
# QUIBEX_KWIN_NO_PORTAL, so that what needs KWin alone is still tested.
# Usage: with-kwin.sh [--xwayland [--display]] [--layouts LIST] cmd args...
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wait-until.sh"
. "$here/stage-arguments.sh"
kde_portal=/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde
qt5_wayland=/usr/lib/x86_64-linux-gnu/qt5/plugins/platforms/libqwayland-generic.so
portal=/usr/libexec/xdg-desktop-portal
socket=wayland-quibex

# The owner's pid of a bus name, printed.
owner_pid() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID "string:$1" 2>/dev/null |
    awk '/uint32/ { print $2 }'
}
has_owner() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

# Inside the session bus, as the user: KWin, the portal, then the command.
if [ "${1:-}" = "--inside" ]; then
  shift
  with_x=$1 keep_display=$2 stage=$3
  shift 3
  # The bus's own output (and what the services it starts say) goes to a log; ours to fd 3.
  exec 2>&3
  logs="$XDG_RUNTIME_DIR/logs"
  mkdir -p "$logs"
  session_pids=()
  end_session() {
    # Whatever joined this private bus (services it started too) is ours to end.
    local name pid
    for name in $(dbus-send --session --print-reply --dest=org.freedesktop.DBus \
      /org/freedesktop/DBus org.freedesktop.DBus.ListNames 2>/dev/null |
      awk -F'"' '/string ":/ { print $2 }'); do
      pid=$(owner_pid "$name")
      [ -n "$pid" ] && [ "$pid" != $$ ] && session_pids+=("$pid")
    done
    kill "${session_pids[@]}" 2>/dev/null
    wait 2>/dev/null
  }
  trap end_session EXIT
  kwin_args=(--virtual --no-lockscreen --no-global-shortcuts --no-kactivities --socket "$socket")
  [ "$with_x" = 1 ] && kwin_args+=(--xwayland)
  # KWin starts this once its servers are up, with DISPLAY set when XWayland runs.
  env -u WAYLAND_DISPLAY -u DISPLAY "$stage/kwin_wayland" "${kwin_args[@]}" "$stage/kwin-started.sh" \
    >"$logs/kwin.log" 2>&1 &
  kwin=$!
  session_pids+=("$kwin")
  started_or_end() { [ -s "$XDG_RUNTIME_DIR/kwin-started" ] || ended "$kwin"; }
  wait_until 60 started_or_end
  if [ ! -s "$XDG_RUNTIME_DIR/kwin-started" ] || ! wait_until 30 has_owner org.kde.KWin; then
    echo "with-kwin: KWin did not start:" >&2
    cat "$logs/kwin.log" >&2
    exit 1
  fi
  x_display=$(sed -n 's/^DISPLAY=//p' "$XDG_RUNTIME_DIR/kwin-started")
  if [ "$with_x" = 1 ] && [ -z "$x_display" ]; then
    echo "with-kwin: KWin started no XWayland:" >&2
    cat "$logs/kwin.log" >&2
    exit 1
  fi
  export WAYLAND_DISPLAY=$socket
  no_portal=""
  if [ ! -e "$qt5_wayland" ]; then
    no_portal="qtwayland5 is not installed (scripts/install-deps.sh installs it): the portal's KDE backend cannot start"
  else
    "$kde_portal" >"$logs/portal-kde.log" 2>&1 &
    session_pids+=($!)
    wait_until 30 has_owner org.freedesktop.impl.portal.desktop.kde
    "$portal" --verbose >"$logs/portal.log" 2>&1 &
    session_pids+=($!)
    if ! wait_until 30 has_owner org.freedesktop.portal.Desktop; then
      echo "with-kwin: the desktop portal did not start:" >&2
      cat "$logs/portal.log" "$logs/portal-kde.log" >&2
      exit 1
    fi
  fi
  display_env=()
  [ "$keep_display" = 1 ] && display_env=(DISPLAY="$x_display")
  env QUIBEX_KWIN_X_DISPLAY="$x_display" QUIBEX_KWIN_LOGS="$logs" QUIBEX_KWIN_NO_PORTAL="$no_portal" \
    "${display_env[@]}" "$@" 2>&3
  status=$?
  if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
    for log in kwin portal portal-kde; do
      [ -e "$logs/$log.log" ] || continue
      echo "--- $log said:" >&2
      tail -20 "$logs/$log.log" >&2
    done
  fi
  exit "$status"
fi

with_x=0
keep_display=0
layouts=""
while [ $# -gt 0 ]; do
  case "$1" in
  --xwayland) with_x=1 ;;
  --display) keep_display=1 ;;
  --layouts) layouts=$2; shift ;;
  *) break ;;
  esac
  shift
done
needed=(kwin_wayland:kwin-wayland "$portal":xdg-desktop-portal "$kde_portal":xdg-desktop-portal-kde
  dbus-run-session:dbus dbus-send:dbus)
[ "$with_x" = 1 ] && needed+=(Xwayland:xwayland)
for tool in "${needed[@]}"; do
  if ! command -v "${tool%%:*}" >/dev/null 2>&1; then
    echo "with-kwin: ${tool#*:} is not installed (scripts/install-deps.sh installs it)" >&2
    [ "${CI:-}" = true ] && exit 1
    exit 77
  fi
done
stage=$(mktemp -d)
runtime=$(mktemp -d)
chmod 755 "$stage"
chmod 700 "$runtime"
mkdir -p "$stage/files" "$stage/home/.config"
if [ -n "$layouts" ]; then
  printf '[Layout]\nLayoutList=%s\nUse=true\n' "$layouts" >"$stage/home/.config/kxkbrc"
fi
cp -r "$here" "$stage/support"
# A copy, because the file capability on the installed binary makes its exec fail for an
# ordinary user inside a container.
cp "$(command -v kwin_wayland)" "$stage/kwin_wayland"
printf '#!/bin/sh\nenv >"$XDG_RUNTIME_DIR/kwin-started.part"\nmv "$XDG_RUNTIME_DIR/kwin-started.part" "$XDG_RUNTIME_DIR/kwin-started"\n' \
  >"$stage/kwin-started.sh"
chmod 755 "$stage/kwin_wayland" "$stage/kwin-started.sh"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R 65534:65534 "$runtime" "$stage/home"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
fi
session=""
cleanup() {
  [ -n "$session" ] && kill "$session" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$stage" "$runtime"
}
trap cleanup EXIT

stage_arguments "$stage" "$@"

# The caller's folder may be one the user cannot enter (a build inside a private folder). The
# bus starts services (the portal again, once it was ended) with the session's variables.
cd "$stage/home" || exit 1
"${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$stage/home" XDG_RUNTIME_DIR="$runtime" \
  WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE \
  QUIBEX_TEST_SUPPORT="$stage/support" LSAN_OPTIONS="$lsan" ASAN_OPTIONS="${ASAN_OPTIONS:-}" \
  UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" CI="${CI:-}" \
  dbus-run-session -- bash "$stage/support/with-kwin.sh" --inside "$with_x" "$keep_display" \
  "$stage" "${args[@]}" 3>&2 2>"$stage/bus.log" &
session=$!
wait "$session"
status=$?
session=""
if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
  echo "--- the session bus and the services it started said:" >&2
  tail -20 "$stage/bus.log" >&2
fi
exit "$status"
