#!/usr/bin/env bash
# Installs the Debian packages the build, the program and its tests need, only those
# that are missing. Uses sudo when not run as root. A package named with an architecture
# (wine32:i386) adds that architecture to dpkg first where it is not yet there.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev libxcb1-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-wine xdg-utils qt6-wayland
    xvfb xauth xdotool x11-utils imagemagick weston openbox
    procps util-linux libcap2-bin
    libproc2-dev
    clang
    dbus-daemon at-spi2-core python3-pyatspi
    qt6-gtk-platformtheme
)

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
native="$(dpkg --print-architecture)"
updated=""

# install PACKAGE...: those not yet installed.
install() {
    local p arch missing=()
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    [ "${#missing[@]}" -eq 0 ] && return 0
    for p in "${missing[@]}"; do
        arch="${p##*:}"
        [ "$arch" != "$p" ] && [ "$arch" != "$native" ] || continue
        if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
            echo "Adding the $arch architecture for $p"
            $sudo dpkg --add-architecture "$arch"
            updated=""
        fi
    done
    echo "Installing: ${missing[*]}"
    if [ -z "$updated" ]; then
        $sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
        updated=1
    fi
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
        --no-install-recommends "${missing[@]}"
}

install "${packages[@]}" "$@"
# The sanitizers' and fuzzers' runtime of the clang the release installs (14 on Debian 12,
# 19 on Debian 13).
install "libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev"
