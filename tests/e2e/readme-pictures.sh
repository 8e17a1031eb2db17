#!/usr/bin/env bash
# The README's pictures are made from the real program by scripts/screenshots.sh; it has to keep
# working as the windows change. Runs it into a temporary folder and checks that each of the
# pictures the README shows is there: a window-sized image with more than a few colours.
# Usage: readme-pictures.sh source-folder build-folder
set -u
source=$1
build=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
"$source/scripts/screenshots.sh" "$build" "$out" || fail "screenshots.sh ended with status $?"
mapfile -t pictures < <(grep -o 'docs/[a-z-]*\.png' "$source/README.md" | sort -u)
[ ${#pictures[@]} -ge 8 ] || fail "the README shows only ${#pictures[@]} pictures"
for picture in "${pictures[@]}"; do
  file="$out/$(basename "$picture")"
  if ! size=$(identify -format '%w %h %k' "$file" 2>/dev/null); then
    fail "no picture $picture"
    continue
  fi
  read -r width height colours <<<"$size"
  [ "$width" -ge 200 ] && [ "$height" -ge 100 ] && [ "$width" -lt 1280 ] && [ "$height" -lt 1024 ] ||
    fail "$picture is ${width}x${height}, not a window"
  [ "$colours" -gt 16 ] || fail "$picture has only $colours colours"
done
[ "$failures" -eq 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "README pictures: passed"
