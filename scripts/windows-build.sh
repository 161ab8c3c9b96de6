#!/usr/bin/env bash
# Builds Zembrot for Windows from Linux, in one command: Qt for Windows from Debian's
# qt6-base source (once; scripts/qt-windows.sh keeps it in a cache), the build's own
# tools for this machine, zembrot.exe with its tests, the program's folder, and its
# installer and archive.
#
#   scripts/windows-build.sh [x86_64|i686]
#
# 64-bit by default, into build/windows-x86_64/ (installer and archive in its package/);
# i686 builds the 32-bit program the same way, into build/windows-i686/.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
# Every time the build writes is the commit's, so that the same commit gives the same
# bytes (scripts/reproducible.sh).
SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || true)}"
[ -z "$SOURCE_DATE_EPOCH" ] || export SOURCE_DATE_EPOCH
arch="${1:-x86_64}"
case "$arch" in
    x86_64) compilers=g++-mingw-w64-x86-64-posix ;;
    i686) compilers=g++-mingw-w64-i686-posix ;;
    *) echo "usage: $0 [x86_64|i686]" >&2; exit 2 ;;
esac
bash scripts/deps.sh "$compilers" nsis zip
werror="${CI:+ON}"
step() { echo "== windows build ($arch): $* ($(date +%T))"; }

step "Qt for Windows"
qt="$(bash scripts/qt-windows.sh "$arch" | tail -n1)"

step "the build's own tools, for this machine"
cmake -S "$root/tools" -B "$root/build/host-tools" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/host-tools"

step "zembrot.exe and its tests"
build="$root/build/windows-$arch"
cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-$arch.cmake" \
    -DZEMBROT_MINGW_STATIC=OFF -DCMAKE_BUILD_TYPE=Release -DZEMBROT_BUILD_BENCH=OFF \
    -DZEMBROT_HOST_TOOLS="$root/build/host-tools" -DZEMBROT_WERROR="${werror:-OFF}" >/dev/null
cmake --build "$build" -j"$(nproc)"

step "the program's folder, installer and archive"
rm -rf "$build/deploy"
cmake --install "$build" --prefix "$build/deploy" >/dev/null
bash scripts/windows-package.sh "$build/deploy" "$build/package" "$build/app/zembrot.ico"
