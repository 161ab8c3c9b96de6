#!/usr/bin/env bash
# Builds Zembrot for Windows from Linux, in one command: Qt for Windows from Debian's
# qt6-base source (once; build-qt.sh beside this script keeps it in a cache), the build's own
# tools for this machine, zembrot.exe with its tests, the program's folder, and its
# installer and archive.
#
#   packaging/windows/build.sh [x86_64|i686]
#
# 64-bit by default, into build/windows-x86_64/ (installer and archive in its package/);
# i686 builds the 32-bit program the same way, into build/windows-i686/.
#
# Qt for Windows is built from Debian 13's Qt 6.8 alone: on another release (Debian 12
# has Qt 6.4) the script says how to build in a Debian 13 root, as CI does, and exits
# with status 2.
set -euo pipefail
cd "$(dirname "$0")/../.."
qtversion=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)
case "$qtversion" in
    6.8.*) ;;
    *)
        cat >&2 <<EOF
windows build: the Windows program is built with Debian 13's Qt 6.8, and this machine
has ${qtversion:+Qt }${qtversion:-no qt6-base-dev}. Build it in a Debian 13 root, as CI does (as root):
    bash .ci/debian-root.sh make 13 build/debian-13
    git clone . build/debian-13/root/zembrot
    bash .ci/debian-root.sh run build/debian-13 bash /root/zembrot/packaging/windows/build.sh ${1:-x86_64}
EOF
        exit 2 ;;
esac
root="$PWD"
# Every time the build writes is the commit's, so that the same commit gives the same
# bytes (.ci/reproducible.sh).
SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || true)}"
[ -z "$SOURCE_DATE_EPOCH" ] || export SOURCE_DATE_EPOCH
arch="${1:-x86_64}"
case "$arch" in
    x86_64) compilers=g++-mingw-w64-x86-64-posix
        winedlls=x86_64-linux-gnu/wine/x86_64-windows ;;
    i686) compilers=g++-mingw-w64-i686-posix
        winedlls=i386-linux-gnu/wine/i386-windows ;;
    *) echo "usage: $0 [x86_64|i686]" >&2; exit 2 ;;
esac
bash scripts/deps.sh "$compilers" nsis zip
werror="${CI:+ON}"
step() { echo "== windows build ($arch): $* ($(date +%T))"; }

step "Qt for Windows"
qt="$(bash packaging/windows/build-qt.sh "$arch" | tail -n1)"

step "the build's own tools, for this machine"
cmake -S "$root/tools" -B "$root/build/host-tools" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/host-tools"

step "zembrot.exe and its tests"
build="$root/build/windows-$arch"
# A build folder set up over another Qt build starts afresh: CMake would keep every Qt
# package folder it found there, and link the old Qt without a word.
fresh=()
if [ -f "$build/CMakeCache.txt" ] \
    && grep -E '^Qt6[A-Za-z]*_DIR:PATH=' "$build/CMakeCache.txt" | grep -qvF "=$qt/"; then
    fresh=(--fresh)
fi
cmake "${fresh[@]}" -S "$root" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DZEMBROT_BUILD_BENCH=OFF \
    -DZEMBROT_HOST_TOOLS="$root/build/host-tools" -DZEMBROT_WERROR="${werror:-OFF}" >/dev/null
cmake --build "$build" -j"$(nproc)"

step "the program's folder, installer and archive"
rm -rf "$build/deploy"
cmake --install "$build" --prefix "$build/deploy" >/dev/null
# One self-contained program: no library in its folder that Windows could load in place
# of one of ours, and nothing imported but the system's own libraries (those Wine
# provides, where it is installed).
if found=$(find "$build/deploy" -iname '*.dll' | grep .); then
    echo "windows build: the program's folder holds libraries:" >&2
    echo "$found" >&2
    exit 1
fi
# What zembrot.exe imports as Windows starts it is checked as it links: the KnownDLLs
# alone (cmake/start-imports-check.sh). Every other library is delay-loaded
# (cmake/DelayLoad.cmake), and is one of the system's own (those Wine provides, where it
# is installed).
imports=$(cat "$build/delay-load/zembrot/imported.txt")
delayed=$(cat "$build/delay-load/zembrot/delay-loaded.txt")
# The system libraries of the Wine that runs the program (wine64, or wine32:i386).
system="/usr/lib/$winedlls"
for dll in $delayed; do
    if [ -d "$system" ] && [ ! -f "$system/${dll,,}" ]; then
        echo "windows build: zembrot.exe loads $dll, which is not the system's own" >&2
        exit 1
    fi
done
echo "zembrot.exe: $(stat -c %s "$build/deploy/zembrot.exe") bytes, importing only" $imports
echo "zembrot.exe: delay-loading what it links of" $delayed
bash packaging/windows/package.sh "$build"
# The commit the folder was built from, for .ci/reproducible.sh --tested.
bash .ci/built-from.sh >"$build/built-from"
