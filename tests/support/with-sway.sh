#!/usr/bin/env bash
# Runs a command in a headless sway session of its own (no XWayland; the command gets no
# DISPLAY unless --keep-display), as an ordinary user: sway refuses root, so as root sway and the
# command run as nobody, each run with its own 0700 runtime folder. What that user must read is
# copied into a folder it can read, so that a clone inside a private folder works too: every
# argument that names a file (the copy takes its place), this support folder (its copy's path is
# in QUIBEX_TEST_SUPPORT) and the leak suppressions LSAN_OPTIONS names. Exits 77 (skipped) when
# sway is not installed. SWAYSOCK lets the command ask sway about its windows (swaymsg).
# Usage: with-sway.sh [--keep-display] cmd args...
set -u
. "$(dirname "$0")/wait-until.sh"
. "$(dirname "$0")/stage-arguments.sh"
keep_display=0
if [ "${1:-}" = "--keep-display" ]; then keep_display=1; shift; fi
if ! command -v sway >/dev/null 2>&1; then
  echo "with-sway: sway is not installed; skipping (scripts/install-deps.sh installs it)" >&2
  exit 77
fi
here=$(cd "$(dirname "$0")" && pwd)
stage=$(mktemp -d)
runtime=$(mktemp -d)
chmod 755 "$stage"
chmod 700 "$runtime"
mkdir -p "$stage/files" "$stage/home"
cp -r "$here" "$stage/support"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown 65534:65534 "$runtime" "$stage/home"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
fi
sway_pid=""
cleanup() {
  [ -n "$sway_pid" ] && kill "$sway_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$stage" "$runtime"
}
trap cleanup EXIT

stage_arguments "$stage" "$@"
printf 'xwayland disable\n' >"$stage/sway.config"
chmod 644 "$stage/sway.config"

# The caller's folder may be one the user cannot enter (a build inside a private folder).
cd "$stage/home" || exit 1
user_env=(env -i PATH=/usr/bin:/bin HOME="$stage/home" XDG_RUNTIME_DIR="$runtime")
"${as_user[@]}" "${user_env[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
  WLR_RENDERER=pixman sway -c "$stage/sway.config" >"$stage/sway.log" 2>&1 &
sway_pid=$!
socket=""
socket_or_end() {
  local s
  for s in "$runtime"/wayland-[0-9]*; do
    [ -S "$s" ] && socket=$(basename "$s") && return 0
  done
  ended "$sway_pid"
}
wait_until 30 socket_or_end
if [ -z "$socket" ]; then
  echo "with-sway: sway did not start:" >&2
  cat "$stage/sway.log" >&2
  exit 1
fi
ipc=$(ls "$runtime"/sway-ipc.*.sock 2>/dev/null | head -1)
display_env=()
[ "$keep_display" = 1 ] && [ -n "${DISPLAY:-}" ] && display_env=(DISPLAY="$DISPLAY")
"${as_user[@]}" "${user_env[@]}" WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland \
  XDG_CURRENT_DESKTOP=sway SWAYSOCK="$ipc" QUIBEX_TEST_SUPPORT="$stage/support" LSAN_OPTIONS="$lsan" \
  ASAN_OPTIONS="${ASAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" "${display_env[@]}" \
  "${args[@]}"
status=$?
if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
  echo "--- sway said:" >&2
  tail -20 "$stage/sway.log" >&2
fi
exit "$status"
