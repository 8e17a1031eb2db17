# Sourced by the install tests after prologue.sh: run_as_user runs a command as an ordinary user with a home of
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
main_window_or_box() {
  xdotool search --onlyvisible --name '^Quibex$' >/dev/null 2>&1 && { shown=box; return 0; }
  xdotool search --onlyvisible --name "^$caption\$" >/dev/null 2>&1 && { shown=main; return 0; }
  return 1
}
wait_for_main_window() {
  shown=""
  wait_until 10 main_window_or_box || return 1
  [ "$shown" = main ] || return 2
}
