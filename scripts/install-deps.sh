#!/usr/bin/env bash
# Installs the Debian packages a build needs, when any is missing: with --run only what building
# and running the program takes; by default also what the tests, the benchmarks and the
# packaging take.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  qt6-base-dev libgl-dev libx11-dev libxtst-dev libxss-dev libxcb1-dev
  libx11-xcb-dev libxcb-xtest0-dev
  libwayland-dev libwayland-bin libxkbcommon-dev
  librsvg2-bin
)
if [ "${1:-}" != "--run" ]; then
  packages+=(
    libgtest-dev libgmock-dev libbenchmark-dev libxdamage-dev
    qt6-declarative-dev python3-dbus python3-gi python3-pyatspi at-spi2-core
    xvfb openbox icewm x11-utils xdotool imagemagick fonts-dejavu-core
    xterm zenity weston xwayland qt6-wayland faketime sway foot dbus
    desktop-file-utils appstream file time procps python3 lintian dpkg-dev
    clang libclang-rt-14-dev
    kwin-wayland gnome-shell xdg-desktop-portal xdg-desktop-portal-kde xdg-desktop-portal-gnome
    # The portal's KDE backend reaches KWin's input only on Qt 5's Wayland platform.
    qtwayland5
    libglib2.0-bin gir1.2-atspi-2.0 at-spi2-core
    # The GNOME Shell extension under gjs: stand-ins of the shell's modules in a GResource, and
    # mutter's typelib for its import of Meta.
    gjs libglib2.0-dev-bin gir1.2-mutter-11
  )
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
