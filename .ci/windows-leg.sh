#!/usr/bin/env bash
# The Windows leg: builds Zembrot for 64-bit Windows (packaging/windows/build.sh) and runs
# the Windows tests under 64-bit Wine on a virtual X server: the process model over the
# real kernel32, the window's Qt tests on Qt's windows platform, the whole program and
# the installer. First the 32-bit process model, built and tested under 32-bit Wine (under
# qemu-i386 where the kernel runs no 32-bit programs).
#
#   .ci/windows-leg.sh [i686]
#
# i686 builds the whole 32-bit program instead (a second Qt build, of its own, the first
# time) and runs it under 32-bit Wine, after the 32-bit process model: the program under
# Wine (its window, a child ended from the keyboard) and the installer.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
arch=x86_64
case "${1:-}" in
    "") ;;
    i686) arch=i686 ;;
    *) echo "usage: $0 [i686]" >&2; exit 2 ;;
esac
bash scripts/deps.sh g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix wine64 nsis zip \
    xvfb xdotool imagemagick locales

werror="${CI:+ON}"
step() { echo "== windows leg: $* ($(date +%T))"; }

step "the 32-bit process model under 32-bit Wine"
# Where the kernel runs no 32-bit programs, Wine's 32-bit loader runs under qemu-i386.
bash tests/windows/emulate_wine32.sh
cmake -S "$root" -B "$root/build/mingw-i686" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Debug -DZEMBROT_PROCESS_ONLY=ON -DZEMBROT_WERROR="${werror:-OFF}" >/dev/null
cmake --build "$root/build/mingw-i686" -j2
bash tests/windows/tests_under_wine.sh "$root/build/mingw-i686"

bash packaging/windows/build.sh "$arch"
build="$root/build/windows-$arch"
tests=()
bits=64
if [ "$arch" = i686 ]; then
    # The rest of its tests are the 64-bit program's, or the process model's above.
    tests=(-R '^(program_under_wine|planting_under_wine)$')
    bits=32
fi

step "tests under Wine"
# A virtual X server for the windows platform (Qt's offscreen platform hangs under Wine),
# and one wineserver for the run in the prefix the build's tests name (its wineprefix/):
# tests/windows/wine_session.sh's, both ended whatever happens, by their identifiers.
die() { echo "windows leg: $*" >&2; exit 1; }
work=$(mktemp -d)
. tests/wait_for.sh
. tests/windows/wine_session.sh
trap 'wine_session_end; rm -rf "$work"' EXIT
wine_screen 1280x1024
wine_prefix "$build/wineprefix"
ctest --test-dir "$build" --output-on-failure --timeout 300 "${tests[@]}"

step "the installer under Wine"
# In a prefix of its own: installs, starts and closes, uninstalls, finds nothing left.
short_version=""
. "$build/packaging/windows/package.env"
bash tests/windows/installer_under_wine.sh "$build/package/zembrot-$short_version-win$bits-setup.exe" "$build/deploy"
