#!/usr/bin/env bash
# Runs a command in a Wayland session of its own: weston with its headless backend in a private
# runtime folder, and Xwayland started on it, with WAYLAND_DISPLAY and DISPLAY set for the
# command (--no-x: WAYLAND_DISPLAY only). Exits 77 (skipped) when weston or Xwayland is not
# installed. Usage: with-weston.sh [--no-x] cmd args...
set -u
. "$(dirname "$0")/wait-until.sh"
with_x=1
if [ "${1:-}" = "--no-x" ]; then with_x=0; shift; fi
for tool in weston Xwayland; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "with-weston: $tool is not installed; skipping (scripts/install-deps.sh installs it)" >&2
    exit 77
  fi
done
runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
unset DISPLAY WAYLAND_DISPLAY
socket=wayland-quibex
weston --backend=headless-backend.so --socket="$socket" --idle-time=0 \
  >"$runtime/weston.log" 2>&1 &
weston=$!
xwayland=""
cleanup() {
  [ -n "$xwayland" ] && kill "$xwayland" 2>/dev/null
  kill "$weston" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$runtime"
}
trap cleanup EXIT
socket_or_end() { [ -S "$runtime/$socket" ] || ended "$weston"; }
wait_until 10 socket_or_end
if [ ! -S "$runtime/$socket" ]; then
  echo "with-weston: weston did not start:" >&2
  cat "$runtime/weston.log" >&2
  exit 1
fi
export WAYLAND_DISPLAY=$socket
# As a Wayland desktop says, so that toolkits pick Wayland by themselves.
export XDG_SESSION_TYPE=wayland
if [ "$with_x" = 1 ]; then
  exec {fd}<> <(:)
  Xwayland -displayfd "$fd" -nolisten tcp >"$runtime/xwayland.log" 2>&1 &
  xwayland=$!
  if ! number=$(display_number "$fd" "$xwayland"); then
    echo "with-weston: Xwayland did not start:" >&2
    cat "$runtime/xwayland.log" >&2
    exit 1
  fi
  export DISPLAY=":$number"
fi
"$@"
