# Sourced first by every shell test under tests/:
#   . "$(dirname "$0")/../support/prologue.sh"
# It stops at unset names and gives the test a private folder $work, removed at exit after the
# commands handed to at_exit; fail, which counts a failure, and finish, which ends with them;
# entry, which writes task-file lines; and the bounded waits of wait-until.sh.
set -u
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# finish NAME: status 1 when anything failed, else says NAME passed.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
  fi
  echo "$1: passed"
  exit 0
}

work=$(mktemp -d)
exit_commands=()
# at_exit COMMAND: run COMMAND (a line of shell, read when the test ends) before $work goes.
at_exit() { exit_commands+=("$1"); }
run_exit_commands() {
  local command
  for command in "${exit_commands[@]}"; do eval "$command"; done
  rm -rf "$work"
}
trap run_exit_commands EXIT

# One line of a task file per argument, each ending in CR LF.
entry() { printf '%s\r\n' "$@"; }

. "$(dirname "${BASH_SOURCE[0]}")/wait-until.sh"

# expect_end SECONDS PID WHAT: the process ends by itself within the bound, with status 0; WHAT
# names it in a failure.
expect_end() {
  if ! wait_for_end "$1" "$2"; then
    fail "$3 did not end by itself within $1 s"
  elif [ "$status" -ne 0 ]; then
    fail "$3 ended with status $status"
  fi
}

# private_copy DIR PROGRAM: a copy of PROGRAM as DIR/install/quibex, beside a settings folder
# DIR/config/Quibex and a private runtime folder DIR/runtime.
private_copy() {
  mkdir -p "$1/install" "$1/config/Quibex" "$1/runtime"
  chmod 700 "$1/runtime"
  cp "$2" "$1/install/quibex"
}

# start_private NAME [VAR=VALUE ...]: starts the private copy in $work/NAME in the background,
# with its settings and runtime folders and the variables given, stderr into $work/NAME/err. Its
# pid is left in $started; it is killed at exit if it is still running.
started_programs=()
at_exit 'for pid in "${started_programs[@]}"; do kill -9 "$pid" 2>/dev/null; done'
start_private() {
  local name=$1
  shift
  env XDG_CONFIG_HOME="$work/$name/config" XDG_RUNTIME_DIR="$work/$name/runtime" "$@" \
    "$work/$name/install/quibex" 2>"$work/$name/err" &
  started=$!
  started_programs+=("$started")
}
