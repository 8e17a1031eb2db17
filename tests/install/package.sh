#!/usr/bin/env bash
# Builds the Debian package, looks into it, checks it with lintian, installs it with apt-get,
# runs it on the X display the caller provides, and removes it again, checking that no file of
# it remains and that the machine holds the same packages as before. It changes the system, so
# it runs only as root and only when the package is not installed already; otherwise it is
# skipped (status 77).
# Usage: package.sh build-folder
. "$(dirname "$0")/../support/prologue.sh"
build=$1
here=$(dirname "$0")
[ "$(id -u)" -eq 0 ] || { echo "package test: skipped, it needs root"; exit 77; }
command -v apt-get >/dev/null || { echo "package test: skipped, no apt-get"; exit 77; }
dpkg-query -W -f='${Status}' quibex 2>/dev/null | grep -q 'ok installed' &&
  { echo "package test: skipped, quibex is installed on this machine"; exit 77; }
. "$here/as-user.sh"
chmod 755 "$work"
installed=0
apt=(apt-get -y -q -o DPkg::Lock::Timeout=300)
packages() { dpkg-query -W -f='${Package}:${Architecture} ${Status}\n' | grep ' installed$' | sort; }
restore() {
  if [ "$installed" = 1 ]; then
    DEBIAN_FRONTEND=noninteractive "${apt[@]}" purge quibex >/dev/null 2>&1
    # Whatever the install pulled in goes again.
    mapfile -t added < <(comm -13 "$work/packages.before" <(packages) | cut -d' ' -f1)
    [ ${#added[@]} -gt 0 ] && DEBIAN_FRONTEND=noninteractive "${apt[@]}" purge "${added[@]}" >/dev/null 2>&1
  fi
  cleanup_user
}
at_exit restore

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/quibex_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { echo "FAIL: cpack made no quibex_*.deb" >&2; ls "$work" >&2; exit 1; }
echo "package: $(basename "$deb")"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
id=io.github.quibex.Quibex
for file in /usr/bin/quibex /usr/bin/quibex-tasks /usr/share/quibex/Quibex.HLP \
  /usr/share/applications/$id.desktop /usr/share/metainfo/$id.metainfo.xml \
  /usr/share/icons/hicolor/scalable/apps/$id.svg /usr/share/icons/hicolor/256x256/apps/$id.png \
  /usr/share/man/man1/quibex.1.gz /usr/share/man/man1/quibex-tasks.1.gz \
  /usr/share/doc/quibex/copyright /usr/share/doc/quibex/changelog.gz \
  /usr/share/gnome-shell/extensions/windows@quibex.github.io/extension.js \
  /usr/share/gnome-shell/extensions/windows@quibex.github.io/metadata.json; do
  grep -qx "$file" "$work/contents" || fail "the package lacks $file"
done
grep -v -e '^/$' -e '^/usr/' "$work/contents" && fail "the package puts files outside /usr"
info=$(dpkg-deb -I "$deb")
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
echo "Recommends: $(dpkg-deb -f "$deb" Recommends)"
# The X11 libraries, opened on first use, are named by hand; the others are scanned.
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libwayland-client0 \
  libx11-6 libx11-xcb1 libxcb1 libxcb-xtest0 libxtst6 libxss1; do
  grep -q "$library" <<<"$depends" || fail "the dependencies lack $library: $depends"
done
grep -q '^ Recommends: qt6-wayland' <<<"$info" || fail "the package does not recommend qt6-wayland"

# What a distribution's checker says: no error and no warning (informational tags may remain).
if lintian --fail-on error,warning --display-info --pedantic "$deb" >"$work/lintian.log" 2>&1; then
  grep -v '^running with root privileges' "$work/lintian.log"
else
  cat "$work/lintian.log" >&2
  fail "lintian finds errors or warnings in the package"
fi

packages >"$work/packages.before"
installed=1
DEBIAN_FRONTEND=noninteractive "${apt[@]}" install --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; fail "apt-get could not install the package"; }
[ "$(quibex-tasks --version 2>&1)" = "quibex-tasks 1.0" ] || fail "quibex-tasks --version says: $(quibex-tasks --version 2>&1)"
[ "$(run_as_user /usr/bin/quibex-tasks where | head -1)" = "layout:    installed" ] ||
  fail "the packaged copy does not count as installed"
exec_as_user /usr/bin/quibex 2>"$work/run.err" &
running=$!
wait_for_main_window || fail "the packaged program's window did not show (status $?)"
kill -TERM "$running"
expect_end 10 "$running" "the packaged program after SIGTERM"

DEBIAN_FRONTEND=noninteractive "${apt[@]}" purge quibex >"$work/purge.log" 2>&1 ||
  { cat "$work/purge.log" >&2; fail "apt-get could not remove the package"; }
dpkg-query -W -f='${Status}' quibex 2>/dev/null | grep -q 'ok installed' && fail "quibex is still installed"
while read -r path; do
  [ -f "$path" ] || [ -L "$path" ] && fail "left behind: $path"
done <"$work/contents"
[ -e /usr/share/quibex ] && fail "left behind: /usr/share/quibex"
restore_check=$(comm -3 "$work/packages.before" <(packages))
if [ -n "$restore_check" ]; then
  installed=1
else
  installed=0
fi
[ -s "$work/run.err" ] && echo "--- the packaged program said:" >&2 && cat "$work/run.err" >&2
finish package
