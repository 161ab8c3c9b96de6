#!/usr/bin/env bash
# A cross build's tests under Wine, in the build's own prefix (BUILD_DIR/wineprefix,
# the one its CMake emulator names), made here with a wineserver of this run, on the
# caller's X display or an Xvfb of its own:
#
#   tests/windows/tests_under_wine.sh BUILD_DIR [ctest arguments...]
#
# For the 32-bit process model (build/mingw-i686, whose emulator is the 32-bit Wine):
# its programs run under WoW64 beside the prefix's own 64-bit processes, and under
# qemu-i386 where the kernel runs no 32-bit programs (tests/windows/emulate_wine32.sh). Ends
# the wineserver and the Xvfb it started, by identifier, whatever happens.
set -uo pipefail

die() { echo "tests_under_wine: $*" >&2; exit 2; }
[ "$#" -ge 1 ] || die "usage: $0 BUILD_DIR [ctest arguments...]"
build=$(cd "$1" 2>/dev/null && pwd) || die "no folder $1"
shift
[ -f "$build/CTestTestfile.cmake" ] || die "$build is no configured build"
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../wait_for.sh"
work=$(mktemp -d)
. "$here/wine_session.sh"
trap 'wine_session_end; rm -rf "$work"' EXIT

wine_display
unset WINEPREFIX
wine_prefix "$build/wineprefix"
# A build without Wine as its emulator has no tests to list: that is a failure here.
ctest --test-dir "$build" --output-on-failure --timeout 300 --no-tests=error "$@"
