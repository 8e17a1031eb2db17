# Sourced by the session wrappers that run a command as another user. stage_arguments STAGE
# ARGS...: copies every argument that names a file, and the leak suppressions LSAN_OPTIONS
# names, into STAGE, where that user can read them (with STAGE/support, already there). Sets
# args (the arguments, naming the copies) and lsan (LSAN_OPTIONS, naming its copy).
stage_arguments() {
  local stage=$1 arg n=0
  shift
  args=()
  for arg in "$@"; do
    if [ -f "$arg" ]; then
      n=$((n + 1))
      mkdir -p "$stage/files/$n"
      cp -p "$arg" "$stage/files/$n/"
      arg="$stage/files/$n/$(basename "$arg")"
    fi
    args+=("$arg")
  done
  lsan=${LSAN_OPTIONS:-}
  if [[ $lsan =~ suppressions=([^:]*) ]] && [ -f "${BASH_REMATCH[1]}" ]; then
    cp "${BASH_REMATCH[1]}" "$stage/lsan.supp"
    lsan=${lsan/${BASH_REMATCH[1]}/$stage/lsan.supp}
  fi
  chmod -R a+rX "$stage/files" "$stage/support" "$stage"/lsan.supp 2>/dev/null
}
