#!/usr/bin/env bash
# Installs what the build and the tests need (Debian 12, as root), then configures and builds with the
# "default" preset into build/. Used by the two commands of the README and by CI.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    cmake g++ make pkg-config
    qt6-base-dev libgl-dev libjpeg-dev libbenchmark-dev
    qt6-tools-dev libqt6opengl6-dev designer-qt6
    xvfb openbox xdotool x11-utils wmctrl imagemagick
    fonts-wine fonts-dejavu-core
    clang-tidy iwyu
    libxcb1-dev librsvg2-bin
    dpkg-dev file lintian desktop-file-utils appstream
    weston xwayland qt6-wayland
    dbus dbus-daemon at-spi2-core python3-pyatspi
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake --preset default
cmake --build --preset default -j "$(nproc)"
