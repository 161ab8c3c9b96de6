#!/usr/bin/env bash
# Checks that the commit checked out builds reproducibly: builds what ships twice, from
# two clones of the commit in two different folders, one after the other, under two
# time zones and umasks, and compares the two results byte for byte.
#
#   .ci/reproducible.sh [--tested] [linux|windows|windows-i686|all]
#
# linux: the Debian package (the README's release build and cpack, without the tests and
# benchmarks). windows: the 64-bit zembrot.exe, its setup program and its zip (the steps
# of packaging/windows/build.sh that make what ships, without the tests), with Qt for
# Windows from the cache, where packaging/windows/build.sh of this commit put it;
# windows-i686 the same for 32 bits. all (the default): linux and windows.
#
# The two results stay in build/repro-<what>/first and second. On a difference the
# script shows diffoscope's report of each differing pair, bounded, and keeps it whole
# in build/repro-<what>/diffoscope-<file>.txt; it exits 1.
#
# --tested: the first build of each leg is not built here but taken from this checkout,
# where the tests built it and ran on it, so that what is checked is what ships: the
# package .ci/install-checks.sh made and checked (build/package-checked/), and the
# program, setup program and zip of packaging/windows/build.sh (build/windows-<arch>/), as
# the Windows leg tested them. The checkout must be clean; the second build is made from
# a clone of it as without the option.
#
# ZEMBROT_REPRO_COMMIT=<commit> checks that commit instead of the one checked out.
# ZEMBROT_REPRO_SPOIL=1 checks the check: the second build writes its own time into the
# program's version block and the package's changelog, so both must differ.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

tested=""
if [ "${1:-}" = --tested ]; then
    tested=1
    shift
fi
what="${1:-all}"
case "$what" in
    linux) legs=(linux) ;;
    windows) legs=(windows-x86_64) ;;
    windows-i686) legs=(windows-i686) ;;
    all) legs=(linux windows-x86_64) ;;
    *) echo "usage: $0 [linux|windows|windows-i686|all]" >&2; exit 2 ;;
esac
deps=(diffoscope-minimal)
for leg in "${legs[@]}"; do
    case "$leg" in
        windows-x86_64) deps+=(g++-mingw-w64-x86-64-posix nsis zip) ;;
        windows-i686) deps+=(g++-mingw-w64-i686-posix nsis zip) ;;
    esac
done
bash scripts/deps.sh "${deps[@]}"

commit="$(git rev-parse "${ZEMBROT_REPRO_COMMIT:-HEAD}^{commit}")"
if [ -n "$tested" ]; then
    if [ "$(bash .ci/built-from.sh)" != "$commit" ]; then
        echo "reproducible: --tested takes the builds of a clean checkout of the commit checked" >&2
        exit 2
    fi
fi
epoch="$(git log -1 --format=%ct "$commit")"
step() { echo "== reproducible: $* ($(date +%T))"; }
step "commit ${commit:0:12} of $(date -u -d "@$epoch" '+%F %T UTC')"

work="$(mktemp -d /tmp/zembrot-repro.XXXXXX)"
trap 'rm -rf "$work"' EXIT

# build_linux SRC OUT: the Debian package and its SHA256SUMS into OUT, built as the README
# says, where the build takes its SOURCE_DATE_EPOCH from the commit itself.
build_linux() {
    local src=$1 out=$2
    (cd "$src" && cmake --preset release -DBUILD_TESTING=OFF -DZEMBROT_BUILD_BENCH=OFF) >"$out/build.log"
    cmake --build "$src/build/release" -j2 >>"$out/build.log"
    # cpack gives the package's own members (its control and data archives) the modes the
    # umask leaves them: it packs under the usual one (the README says so).
    (cd "$src/build/release" && umask 022 && cpack -G DEB >>"$out/build.log")
    cp "$src"/build/release/*.deb "$src/build/release/SHA256SUMS" "$out/"
}

# build_windows ARCH SRC OUT: zembrot.exe, the setup program, the zip and their SHA256SUMS
# into OUT, with SOURCE_DATE_EPOCH the commit's time, as packaging/windows/build.sh sets it.
build_windows() {
    local arch=$1 src=$2 out=$3
    export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$epoch}"
    local qt build="$src/build/windows-$arch"
    qt="$(cd "$src" && bash packaging/windows/build-qt.sh "$arch" | tail -n1)"
    cmake -S "$src/tools" -B "$src/build/host-tools" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        >"$out/build.log"
    cmake --build "$src/build/host-tools" -j2 >>"$out/build.log"
    cmake -S "$src" -B "$build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DQT_CHAINLOAD_TOOLCHAIN_FILE="$src/cmake/toolchains/mingw-$arch.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DZEMBROT_BUILD_BENCH=OFF -DBUILD_TESTING=OFF \
        -DZEMBROT_HOST_TOOLS="$src/build/host-tools" >>"$out/build.log"
    cmake --build "$build" -j2 >>"$out/build.log"
    cmake --install "$build" --prefix "$build/deploy" >>"$out/build.log"
    (cd "$src" && bash packaging/windows/package.sh "$build") >>"$out/build.log"
    cp "$build/deploy/zembrot.exe" "$build"/package/* "$out/"
}

# spoil SRC: a build time in the version block, as a build that is not reproducible has.
spoil() {
    local file="$1/packaging/CMakeLists.txt"
    sed -i "s/^set(ZEMBROT_COMMENTS \".*\")$/set(ZEMBROT_COMMENTS \"Built $(date '+%F %T.%N')\")/" "$file"
    grep -q '^set(ZEMBROT_COMMENTS "Built ' "$file" || { echo "reproducible: nothing to spoil" >&2; exit 2; }
}

# tested_build LEG OUT: what the tests of this checkout built and ran on, as build 1.
tested_build() {
    local leg=$1 out=$2
    local from
    rm -rf "$out"
    mkdir -p "$out"
    case "$leg" in
        linux) from="$root/build/package-checked" ;;
        windows-*) from="$root/build/windows-${leg#windows-}" ;;
    esac
    # Of this very commit, or the comparison would only show that two commits differ.
    if [ "$(cat "$from/built-from" 2>/dev/null)" != "$commit" ]; then
        echo "reproducible: $from was not built from $commit in a clean tree; build it first" \
            "(.ci/install-checks.sh, packaging/windows/build.sh)" >&2
        exit 1
    fi
    case "$leg" in
        linux) cp "$from"/*.deb "$from/SHA256SUMS" "$out/" ;;
        windows-*) cp "$from/deploy/zembrot.exe" "$from"/package/* "$out/" ;;
    esac
    step "$leg, build 1: the tested build, from $from"
}

# One build of LEG as the Nth (1 or 2): in a folder of its own, its own time zone and umask.
build() {
    local leg=$1 n=$2 out=$3
    local src zone mask
    if [ "$n" = 1 ] && [ -n "$tested" ]; then
        tested_build "$leg" "$out"
        return
    fi
    if [ "$n" = 1 ]; then
        src="$work/a/zembrot" zone=UTC mask=0022
    else
        src="$work/second-build/sources/zembrot" zone=UTC-14 mask=0002
    fi
    rm -rf "$src" "$out"
    mkdir -p "$(dirname "$src")" "$out"
    git clone -q --no-checkout "$root" "$src"
    git -C "$src" -c advice.detachedHead=false checkout -q "$commit"
    if [ "$n" = 2 ] && [ -n "${ZEMBROT_REPRO_SPOIL:-}" ]; then
        spoil "$src"
    fi
    step "$leg, build $n in $src (TZ=$zone, umask $mask)"
    local started=$SECONDS
    # In a job of its own, where a failing step ends the build.
    (
        renice -n 10 -p "$BASHPID" >/dev/null
        umask "$mask"
        export TZ="$zone"
        case "$leg" in
            linux) build_linux "$src" "$out" ;;
            windows-*) build_windows "${leg#windows-}" "$src" "$out" ;;
        esac
    ) &
    wait $! || { echo "reproducible: build $n of $leg failed; its log:" >&2; tail -n 40 "$out/build.log" >&2; exit 1; }
    step "$leg, build $n took $((SECONDS - started)) s"
    rm -rf "$src"
}

failed=0
for leg in "${legs[@]}"; do
    if [ "$leg" != linux ] && ! ls "${XDG_CACHE_HOME:-$HOME/.cache}"/zembrot/qt-windows/*-"${leg#windows-}"-*/.complete >/dev/null 2>&1; then
        echo "reproducible: no Qt for Windows (${leg#windows-}) in the cache: run packaging/windows/build.sh ${leg#windows-} first" >&2
        exit 1
    fi
    keep="$root/build/repro-$leg"
    rm -rf "$keep"
    build "$leg" 1 "$keep/first"
    sleep 1
    build "$leg" 2 "$keep/second"

    step "$leg: comparing"
    for first in "$keep"/first/*; do
        name="${first##*/}"
        [ "$name" != build.log ] || continue
        second="$keep/second/$name"
        if [ ! -f "$second" ]; then
            echo "DIFFERS  $name: only the first build made it"
            failed=1
            continue
        fi
        hash="$(sha256sum <"$first" | cut -d' ' -f1)"
        if [ "$hash" = "$(sha256sum <"$second" | cut -d' ' -f1)" ]; then
            echo "same     $name  sha256 $hash"
            continue
        fi
        echo "DIFFERS  $name"
        failed=1
        [ "$name" != SHA256SUMS ] || { diff "$first" "$second" || true; continue; }
        report="$keep/diffoscope-$name.txt"
        timeout 900 diffoscope --no-progress --text "$report" --max-diff-block-lines 20 \
            --max-report-size 2000000 "$first" "$second" >/dev/null 2>&1 || true
        echo "---- diffoscope (the first 150 lines of $report):"
        head -n 150 "$report"
        echo "----"
    done
done
[ "$failed" = 0 ] || { echo "reproducible: the two builds differ" >&2; exit 1; }
step "the two builds are the same, byte for byte"
