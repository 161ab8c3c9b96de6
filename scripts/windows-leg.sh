#!/usr/bin/env bash
# The Windows leg: cross-builds the platform layer, the process model's core and the
# Windows tests with mingw-w64, for i686 (the program's target; built only, since this
# machine runs no 32-bit code) and x86_64 (built and tested under 64-bit Wine).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
bash scripts/deps.sh g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix wine64

werror="${CI:+ON}"
configure() { # arch
    cmake -S "$root" -B "$root/build/mingw-$1" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-$1.cmake" \
        -DCMAKE_BUILD_TYPE=Debug -DZEMBROT_PROCESS_ONLY=ON -DZEMBROT_WERROR="${werror:-OFF}" >/dev/null
    cmake --build "$root/build/mingw-$1" -j2
}

configure i686
configure x86_64

# One wineserver for the whole run, in a prefix of this build, ended whatever happens.
build="$root/build/mingw-x86_64"
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
trap '"$wineserver" -k 2>/dev/null; "$wineserver" -w 2>/dev/null || true' EXIT
"$wineserver" -p
timeout 300 "$wine" wineboot -i
ctest --test-dir "$build" --output-on-failure --timeout 120
