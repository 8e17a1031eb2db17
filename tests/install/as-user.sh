# Sourced by the install tests: run_as_user runs a command as an ordinary user with a home of
# its own ($user_home) and a private runtime folder. As root that user is nobody (root writes
# anywhere, which would hide a write into the installation); otherwise it is the caller.
user_home=$(mktemp -d)
user_runtime=$(mktemp -d)
chmod 700 "$user_runtime"
# The leak suppressions may lie in a clone inside a private folder, where that user cannot read
# them (and a sanitized program stops at start): it reads a copy.
user_lsan=${LSAN_OPTIONS:-}
if [[ $user_lsan =~ suppressions=([^:]*) ]] && [ -f "${BASH_REMATCH[1]}" ]; then
  cp "${BASH_REMATCH[1]}" "$user_home/lsan.supp"
  chmod 644 "$user_home/lsan.supp"
  user_lsan=${user_lsan/"${BASH_REMATCH[1]}"/$user_home/lsan.supp}
fi
if [ "$(id -u)" -eq 0 ]; then
  chown 65534:65534 "$user_home" "$user_runtime"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --reset-env --)
else
  as_user=()
fi
run_as_user() {
  "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$user_home" XDG_RUNTIME_DIR="$user_runtime" \
    DISPLAY="${DISPLAY:-}" LSAN_OPTIONS="$user_lsan" "$@"
}
# The same, replacing the calling shell: "exec_as_user cmd &" makes $! the program itself.
exec_as_user() {
  exec "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$user_home" XDG_RUNTIME_DIR="$user_runtime" \
    DISPLAY="${DISPLAY:-}" LSAN_OPTIONS="$user_lsan" "$@"
}
cleanup_user() { rm -rf "$user_home" "$user_runtime"; }

caption="Quibex Task Scheduler 1.0"
# Waits until the main window shows (status 0) or a message box titled "Quibex" does (status 2);
# status 1 after ten seconds without either.
wait_for_main_window() {
  for _ in $(seq 1 100); do
    xdotool search --onlyvisible --name '^Quibex$' >/dev/null 2>&1 && return 2
    xdotool search --onlyvisible --name "^$caption\$" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}
# Waits at most ten seconds for a process to end by itself; kills it after that.
wait_for_end() {
  for _ in $(seq 1 100); do
    kill -0 "$1" 2>/dev/null || { wait "$1"; return $?; }
    sleep 0.1
  done
  kill -9 "$1" 2>/dev/null
  wait "$1" 2>/dev/null
  return 124
}
