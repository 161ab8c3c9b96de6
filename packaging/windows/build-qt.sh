#!/usr/bin/env bash
# Builds Qt for Windows from Debian's own qt6-base source, the version the Linux build
# uses, with the mingw-w64 cross compilers, once: into a cache outside the tree keyed
# by the Qt version, the target and the options, reused when present.
#
#   packaging/windows/build-qt.sh [x86_64|i686]      prints the Qt prefix on its last line
#
# Core, Gui, Widgets, Test, the windows platform plugin and the vista style: static,
# release, optimised for size with every function and datum in a section of its own (so
# a program's link keeps only what it reaches), the compiler's runtime linked
# statically, no OpenGL, with Qt's bundled zlib, libpng, FreeType and HarfBuzz, and
# without what the program never uses. The source is fetched through a private apt
# sources list and state folder, so the machine's apt configuration is left as it is.
#
# Beside the libraries, the prefix's legal/ folder keeps what the program's notices are
# made from: the source package's name and version, its licence texts, every
# qt_attribution.json with the licence files it names, our patches, and the list of
# the source files this build compiled.
set -euo pipefail
arch="${1:-x86_64}"
case "$arch" in
    x86_64) triplet=x86_64-w64-mingw32; compilers=g++-mingw-w64-x86-64-posix ;;
    i686) triplet=i686-w64-mingw32; compilers=g++-mingw-w64-i686-posix ;;
    *) echo "usage: $0 [x86_64|i686]" >&2; exit 2 ;;
esac
root="$(cd "$(dirname "$0")/../.." && pwd)"
bash "$root/scripts/deps.sh" "$compilers" dpkg-dev patch

# The version of the host's Qt, whose moc, rcc and uic the cross build runs.
debversion="$(dpkg-query -W -f='${Version}' qt6-base-dev)"
upstream="${debversion%%+*}"
upstream="${upstream%%-*}"

# Debian's patches are written for its Linux build; none of them is needed on Windows,
# so the source is unpacked without them. Ours, in qt-patches/ beside this script, are
# what this configuration needs to build for Windows at all, or to stay small: they are
# written for Qt 6.8, Debian 13's, the one Qt the Windows program is built with.
series="$(echo "$upstream" | cut -d. -f1,2)"
if [ "$series" != 6.8 ]; then
    echo "build-qt: Qt for Windows is built from Debian 13's Qt 6.8; this machine has Qt" \
        "$upstream. Build in a Debian 13 root: packaging/windows/build.sh says how" >&2
    exit 2
fi
patches=("$root"/packaging/windows/qt-patches/*.patch)
options=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DFEATURE_static_runtime=ON
    -DFEATURE_optimize_size=ON -DFEATURE_gc_binaries=ON
    -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF
    -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF
    -DFEATURE_xml=OFF -DFEATURE_zstd=OFF -DFEATURE_icu=OFF -DFEATURE_glib=OFF
    -DFEATURE_pkg_config=OFF -DFEATURE_testlib=ON -DFEATURE_gif=OFF -DFEATURE_ico=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF
    # The +dfsg tarball drops the Wintab headers tablet events would need.
    -DFEATURE_tabletevent=OFF
    # Qt compiles the DirectWrite font database of the windows plugin only with Direct2D
    # (and 6.8's Gui does not build without DirectWrite).
    -DFEATURE_direct2d=ON -DFEATURE_direct2d1_1=OFF
    -DFEATURE_androiddeployqt=OFF -DFEATURE_qmake=OFF
    # What the program never uses and a static link could still reach through a table.
    -DFEATURE_textodfwriter=OFF -DFEATURE_textmarkdownreader=OFF
    -DFEATURE_textmarkdownwriter=OFF -DFEATURE_calendarwidget=OFF -DFEATURE_colordialog=OFF
    -DFEATURE_fontdialog=OFF -DFEATURE_wizard=OFF -DFEATURE_mdiarea=OFF -DFEATURE_dial=OFF
    -DFEATURE_lcdnumber=OFF -DFEATURE_undoview=OFF -DFEATURE_movie=OFF -DFEATURE_pdf=OFF
    -DFEATURE_imageformat_ppm=OFF -DFEATURE_imageformat_xbm=OFF -DFEATURE_sessionmanager=OFF
    -DFEATURE_mimetype=OFF -DFEATURE_graphicsview=OFF -DFEATURE_graphicseffect=OFF
    -DFEATURE_style_stylesheet=OFF -DFEATURE_style_fusion=OFF -DFEATURE_filedialog=OFF
    -DFEATURE_filesystemmodel=OFF -DFEATURE_regularexpression=OFF
    -DFEATURE_sortfilterproxymodel=OFF
    # The program carries its logo as a PNG on Windows: no JPEG reader.
    -DFEATURE_jpeg=OFF
    # Qt's prefix is the program's own folder, not this machine's cache folder: no
    # absolute path of the build machine in the program, and no plugin looked for in a
    # folder of that name on the user's drive.
    -DFEATURE_relocatable=ON
)
# The program paints through the raster engine, never Direct3D (rhi_d3d is our
# patch's), and uses no time zones, XML or calendars other than the Gregorian, no
# shared memory or system semaphores, and no SHA-3 (whose speed-optimised form
# unrolls its permutation seven times over). It shows no style's standard icon, so
# carries none of their pictures (style_pictures is our patch's).
options+=(-DFEATURE_rhi_d3d=OFF -DFEATURE_timezone=OFF -DFEATURE_xmlstream=OFF
    -DFEATURE_jalalicalendar=OFF -DFEATURE_hijricalendar=OFF
    -DFEATURE_islamiccivilcalendar=OFF -DFEATURE_sharedmemory=OFF
    -DFEATURE_systemsemaphore=OFF -DFEATURE_sha3_fast=OFF -DFEATURE_style_pictures=OFF)
cache="${XDG_CACHE_HOME:-$HOME/.cache}/zembrot/qt-windows"
# Sources and generated files are named from the cache folder down, so that where the
# cache lies leaves no trace in the objects. The key names the mapping, not the folder.
options+=("-DCMAKE_C_FLAGS=-ffunction-sections -fdata-sections -ffile-prefix-map=$cache/="
    "-DCMAKE_CXX_FLAGS=-ffunction-sections -fdata-sections -ffile-prefix-map=$cache/=")
key="$(printf '%s\n' "$debversion" "$arch" "${options[@]//"$cache"/@cache@}" \
    | cat - "$root/cmake/toolchains/mingw-common.cmake" "$root/cmake/toolchains/mingw-$arch.cmake" \
        "${patches[@]}" \
    | sha256sum | cut -c1-12)"
prefix="$cache/qt-$upstream-$arch-$key"
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi
mkdir -p "$cache"
# One build of a target at a time; the two targets may build side by side.
exec 9>"$cache/lock-$arch"
flock 9
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

# The source, once per Debian version: the host's sources, as source entries of a
# private list, with a private package list and download folder.
src="$cache/src/qt6-base-$debversion"
exec 8>"$cache/lock-source"
flock 8
if [ ! -f "$src/.unpacked" ]; then
    apt="$cache/apt"
    rm -rf "$apt" "$src"
    mkdir -p "$apt/lists/partial" "$apt/archives/partial" "$apt/parts" "$cache/src"
    keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    signed=""
    [ -f "$keyring" ] && signed="[signed-by=$keyring] "
    # Every archive, suite and component the host installs its packages from.
    policy="$(apt-cache policy)" || { echo "build-qt: apt-cache policy failed" >&2; exit 1; }
    echo "$policy" \
        | awk '$1 ~ /^[0-9]+$/ && $2 ~ /^[a-z]+:\/\// && $3 ~ /\// && $5 == "Packages" {
                   split($3, s, "/"); print $2, s[1], s[2] }' \
        | sort -u | while read -r uri suite component; do
            echo "deb-src ${signed}$uri $suite $component"
        done >"$apt/sources.list"
    if [ ! -s "$apt/sources.list" ]; then
        echo "build-qt: the host's apt sources could not be read" >&2
        exit 1
    fi
    aptopts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/parts"
        -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt" -o "Dir::Cache::archives=$apt/archives"
        -o "APT::Sandbox::User=root")
    apt-get "${aptopts[@]}" -qq update
    (cd "$cache/src" && apt-get "${aptopts[@]}" -qq source --download-only "qt6-base=$debversion")
    dsc="$(ls "$cache/src"/qt6-base_*.dsc | head -n1)"
    dpkg-source --skip-patches -x "$dsc" "$src" >/dev/null
    rm -f "$cache/src"/qt6-base_*
    touch "$src/.unpacked"
fi
# Our patches, each applied once (a patch that already stands is left as it is).
for patch in "${patches[@]}"; do
    if ! patch -d "$src" -p1 -R -s -f --dry-run <"$patch" >/dev/null 2>&1; then
        patch -d "$src" -p1 -N -s <"$patch"
    fi
done
flock -u 8

# A build folder left by an interrupted run is taken up where it stopped.
build="$cache/build-$arch-$key"
rm -rf "$prefix"
start=$(date +%s)
cmake -S "$src" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-$arch.cmake" -DZEMBROT_MINGW_STATIC=ON \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$prefix" "${options[@]}" >"$cache/configure-$arch.log" 2>&1 \
    || { tail -n 40 "$cache/configure-$arch.log" >&2; exit 1; }
cmake --build "$build" --parallel "$(nproc)" >"$cache/build-$arch.log" 2>&1 \
    || { grep -B2 -A20 -m3 'FAILED\|error:' "$cache/build-$arch.log" >&2; exit 1; }
cmake --install "$build" >/dev/null

# What the notices are made from, read from this very source and build.
legal="$prefix/legal"
mkdir -p "$legal/source" "$legal/patches"
printf 'qt6-base %s\n' "$debversion" >"$legal/debian-source"
cp "${patches[@]}" "$legal/patches/"
(cd "$src" && cp -r --parents LICENSES debian/copyright "$legal/source/")
(cd "$src" && find . -name qt_attribution.json -not -path './tests/*' -not -path './examples/*') \
    | while read -r attribution; do
        dir="$(dirname "$attribution")"
        (cd "$src" && cp --parents "$attribution" "$legal/source/")
        # The licence and copyright files an attribution names, relative to its folder.
        grep -o '"\(LicenseFiles\?\|CopyrightFile\)" *: *\(\[[^]]*\]\|"[^"]*"\)' "$src/$attribution" \
            | sed 's/^"[^"]*" *: *//' | grep -o '"[^"]*"' | tr -d '"' | while read -r file; do
                if [ -n "$file" ] && [ -f "$src/$dir/$file" ]; then
                    (cd "$src" && cp --parents "$dir/$file" "$legal/source/")
                fi
            done || true
    done
# Every source the build read: the files it compiled, those they include (Qt compiles
# some third-party code by including its .c files), and the build's other inputs.
{
    grep -o '"file": *"[^"]*"' "$build/compile_commands.json" | sed 's/^"file": *"//; s/"$//'
    ninja -C "$build" -t deps | sed -n 's/^    //p'
    ninja -C "$build" -t inputs
} | sed -n "s|^$src/||p" | sort -u >"$legal/compiled-sources.txt"
rm -rf "$build"
echo "build-qt: Qt $upstream for $triplet built in $(( $(date +%s) - start )) s" >&2
touch "$prefix/.complete"
echo "$prefix"
