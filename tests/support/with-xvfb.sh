#!/usr/bin/env bash
# Runs a command on a private Xvfb server (and, with --wm, under openbox), so that X tests
# can run in parallel and on machines without a display. --wm=icewm takes that window manager
# instead. Usage: with-xvfb.sh [--wm|--wm=icewm] cmd args...
set -u
. "$(dirname "$0")/wait-until.sh"
wm=""
case "${1:-}" in
  --wm) wm=openbox; shift ;;
  --wm=icewm) wm=icewm; shift ;;
esac
exec {fd}<> <(:)
# No auto-repeat worth the name: on a busy machine xdotool's release of a key can come late, and
# the server's repeats of it would then press buttons in the boxes and windows shown after it.
# Every keyboard device takes these defaults, the XTEST one too (xset r off reaches only the core
# keyboard).
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp -noreset -ardelay 60000 \
  -arinterval 60000 >/dev/null 2>&1 &
xvfb=$!
if ! number=$(display_number "$fd" "$xvfb"); then echo "with-xvfb: Xvfb did not start" >&2; kill "$xvfb" 2>/dev/null; exit 1; fi
export DISPLAY=":$number"
unset WAYLAND_DISPLAY
wmpid=""
if [ -n "$wm" ]; then
  case $wm in
    openbox) openbox --sm-disable >/dev/null 2>&1 & ;;
    icewm) icewm >/dev/null 2>&1 & ;;
  esac
  wmpid=$!
  # Wait until the window manager has finished its start: it announces itself early, but takes
  # over map requests before it handles them, and publishes its client list only once it does.
  client_list() { xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q '^_NET_CLIENT_LIST(WINDOW)'; }
  wait_until 30 client_list
fi
"$@"
status=$?
[ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null
kill "$xvfb" 2>/dev/null
wait 2>/dev/null
exit "$status"
