#!/usr/bin/env bash
# The Windows leg: builds Zembrot for 64-bit Windows (scripts/windows-build.sh) and runs
# the Windows tests under 64-bit Wine on a virtual X server: the process model over the
# real kernel32, the window's Qt tests on Qt's windows platform, the whole program and
# the installer. First the 32-bit process model, built and tested under 32-bit Wine (under
# qemu-i386 where the kernel runs no 32-bit programs).
#
#   scripts/windows-leg.sh [i686]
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
bash scripts/wine32-emulated.sh
cmake -S "$root" -B "$root/build/mingw-i686" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Debug -DZEMBROT_PROCESS_ONLY=ON -DZEMBROT_WERROR="${werror:-OFF}" >/dev/null
cmake --build "$root/build/mingw-i686" -j2
bash tests/windows/tests_under_wine.sh "$root/build/mingw-i686"

bash scripts/windows-build.sh "$arch"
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
# and one wineserver for the run in a prefix of this build; both ended whatever happens,
# the server by its identifier.
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
xvfb=""
cleanup() {
    "$wineserver" -k 2>/dev/null || true
    timeout 30 "$wineserver" -w 2>/dev/null || true
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
}
trap cleanup EXIT
for display in $(seq $((200 + RANDOM % 500)) 999); do
    [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] || break
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=":$display"
for _ in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done
mkdir -p "$WINEPREFIX"
"$wineserver" -p
timeout 300 "$wine" wineboot -i
ctest --test-dir "$build" --output-on-failure --timeout 300 "${tests[@]}"

step "the installer under Wine"
# In a prefix of its own: installs, starts and closes, uninstalls, finds nothing left.
bash tests/windows/installer_under_wine.sh "$build/package/zembrot-2.0.1-win$bits-setup.exe" "$build/deploy"
