#!/usr/bin/env bash
# The Debian 13 leg of CI, as root: in a new Debian 13 root (.ci/debian-root.sh),
# from a clone of the commit checked out, the README's test command and the install
# checks (the package built there, with Debian 13's names, and Debian 13's lintian); and
# the Windows leg there, on Qt for Windows built from Debian 13's qt6-base and under
# Debian 13's Wine, with the check that the Windows download builds again byte for byte.
#
#   .ci/debian13-leg.sh [ROOT]        ROOT defaults to build/debian-13, made anew
set -euo pipefail
cd "$(dirname "$0")/.."
step() { echo "== debian 13: $* ($(date +%T))"; }

if [ "${1:-}" != --inside ]; then
    root="$(realpath -m "${1:-build/debian-13}")"
    step "a new Debian 13 root in $root"
    bash .ci/debian-root.sh make 13 "$root"
    git clone -q "$PWD" "$root/root/zembrot"
    git -C "$root/root/zembrot" -c advice.detachedHead=false checkout -q "$(git rev-parse HEAD)"
    exec bash .ci/debian-root.sh run "$root" bash /root/zembrot/.ci/debian13-leg.sh --inside
fi

# Every step's packages in one install, before anything reads apt's lists beside it.
step "packages"
mkdir -p build
bash scripts/deps.sh g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix dpkg-dev patch \
    desktop-file-utils appstream lintian fakeroot file \
    wine64 wine32:i386 qemu-user gcc-multilib nsis zip unzip diffoscope-minimal locales

# Qt for Windows, where no cache holds it yet, builds beside the Linux steps: it is the
# longest way through CI (the Windows leg waits for it), so it takes the cores first and
# the Linux steps here take what it leaves.
bash packaging/windows/build-qt.sh x86_64 >build/qt-windows.log 2>&1 &
qt=$!
trap 'kill "$qt" 2>/dev/null || true; wait "$qt" 2>/dev/null || true' EXIT

step "the README's test command"
nice -n 10 bash scripts/test.sh
step "install checks"
nice -n 10 bash .ci/install-checks.sh
step "waiting for Qt for Windows"
if ! wait "$qt"; then
    cat build/qt-windows.log >&2
    exit 1
fi
trap - EXIT
tail -n 2 build/qt-windows.log
step "the Windows leg"
bash .ci/windows-leg.sh
step "the Windows download built again"
bash .ci/reproducible.sh --tested windows
step "done"
