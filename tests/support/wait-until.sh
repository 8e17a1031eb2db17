# Sourced by the shell tests (through prologue.sh) and the display wrappers: bounded waits on a
# condition, never a fixed sleep for something to happen.

# wait_until SECONDS COMMAND...: runs the command every tenth of a second until it succeeds;
# false when it never did within the bound.
wait_until() {
  local tenths=$(($1 * 10))
  shift
  for _ in $(seq 1 "$tenths"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

ended() { ! kill -0 "$1" 2>/dev/null; }

# wait_for_end SECONDS PID: waits for a child process to end by itself and leaves its exit
# status in $status; after the bound it kills the process, sets status -1 and is false.
wait_for_end() {
  if wait_until "$1" ended "$2"; then
    wait "$2"
    status=$?
    return 0
  fi
  kill -9 "$2" 2>/dev/null
  wait "$2" 2>/dev/null
  status=-1
  return 1
}

# display_number FD PID: the display number an X server started with -displayfd FD writes,
# printed; false when the server ends or says nothing within ten seconds. The number and its
# newline may come in separate writes, and a read that times out keeps what it got, so the parts
# are gathered, else a display :12 can be read as :2 (another test's server).
display_number() {
  local fd=$1 pid=$2 line="" part
  for _ in $(seq 1 100); do
    part=""
    if read -r -t 0.1 -u "$fd" part; then
      echo "$line$part"
      return 0
    fi
    line+=$part
    kill -0 "$pid" 2>/dev/null || return 1
  done
  return 1
}
