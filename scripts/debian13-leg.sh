#!/usr/bin/env bash
# The Debian 13 leg of CI, as root: in a new Debian 13 root (scripts/debian-root.sh),
# from a clone of the commit checked out, the README's test command, the install checks
# (the package built there, with Debian 13's names, and its lintian), and the Windows
# program built with Debian 13's Qt and tested under its Wine: the Windows leg, then the
# check that a second build gives the same Windows download.
#
#   scripts/debian13-leg.sh [ROOT]        ROOT defaults to build/debian-13, made anew
#
# Qt for Windows comes from the machine's cache where it is there, and is built in the
# root beside the Linux steps where it is not.
set -euo pipefail
cd "$(dirname "$0")/.."
step() { echo "== debian 13: $* ($(date +%T))"; }

if [ "${1:-}" != --inside ]; then
    root="$(realpath -m "${1:-build/debian-13}")"
    step "a new Debian 13 root in $root"
    bash scripts/debian-root.sh make 13 "$root"
    git clone -q "$PWD" "$root/root/zembrot"
    git -C "$root/root/zembrot" -c advice.detachedHead=false checkout -q "$(git rev-parse HEAD)"
    exec bash scripts/debian-root.sh run "$root" bash /root/zembrot/scripts/debian13-leg.sh --inside
fi

# Inside the root. Qt for Windows, where no cache holds it, is the longest step: its
# packages and source first, then its build beside everything else. Nothing installs
# packages while its source is fetched, which reads apt's package lists.
step "packages for Qt for Windows, and its source"
bash scripts/deps.sh g++-mingw-w64-x86-64-posix dpkg-dev patch
bash scripts/qt-windows.sh --source x86_64 >/dev/null
step "Qt for Windows, beside the rest"
mkdir -p build
bash scripts/qt-windows.sh x86_64 >build/qt-windows.log 2>&1 &
qt=$!
trap 'kill "$qt" 2>/dev/null || true; wait "$qt" 2>/dev/null || true' EXIT
step "packages"
bash scripts/deps.sh g++-mingw-w64-i686-posix desktop-file-utils appstream lintian fakeroot \
    file wine64 wine32:i386 nsis zip diffoscope-minimal

step "the README's test command"
bash scripts/test.sh
step "install checks"
bash scripts/install-checks.sh
step "waiting for Qt for Windows"
if ! wait "$qt"; then
    cat build/qt-windows.log >&2
    exit 1
fi
trap - EXIT
tail -n 2 build/qt-windows.log
step "the Windows leg"
bash scripts/windows-leg.sh
step "the Windows download built again"
bash scripts/reproducible.sh --tested windows
step "done"
