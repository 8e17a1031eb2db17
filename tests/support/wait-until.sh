# Sourced by the end-to-end scripts. wait_until SECONDS COMMAND...: runs the command every tenth
# of a second until it succeeds; false when it never did within the bound.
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
