#!/usr/bin/env bash
# The Windows program's licence notices (cmake/WriteNotices.cmake) made from a small Qt
# legal/ folder (tests/data/notices/legal): the third-party parts the Qt build compiled
# are listed with their licence texts, those it did not compile or the program does not
# link are not, every file written is in the index, and a missing input stops the build.
#
#   notices_complete.sh CMAKE SOURCE_DIR
set -euo pipefail
cmake=$1
root=$2
fixture="$root/tests/data/notices/legal"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A file of an installed Debian package on every Debian system, standing in for the
# runtime libraries and the typeface.
packaged=/usr/share/common-licenses/GPL-3

# make_case NAME: a copy of the fixture and a settings file for it in $work/NAME.
make_case() {
    local dir="$work/$1"
    mkdir -p "$dir"
    cp -r "$fixture" "$dir/legal"
    cat >"$dir/config.cmake" <<EOF
set(NOTICES_OUTPUT [[$dir/licenses]])
set(NOTICES_PRODUCT Zembrot)
set(NOTICES_VERSION 2.0.1)
set(NOTICES_HOMEPAGE https://example.com/zembrot)
set(NOTICES_LICENSE [[$root/LICENSE]])
set(NOTICES_QT_LEGAL [[$dir/legal]])
set(NOTICES_QT_PARTS "Qt Core" "Qt GUI")
set(NOTICES_NOT_LINKED src/testlib)
set(NOTICES_PARTS base)
set(NOTICES_PART_base_TITLE "The base files")
set(NOTICES_PART_base_LICENSE "GPL-2.0-or-later")
set(NOTICES_PART_base_EVIDENCE "Software in the Public Interest")
set(NOTICES_PART_base_FILES [[$packaged]])
EOF
}
run_case() {
    "$cmake" -DCONFIG="$work/$1/config.cmake" -P "$root/cmake/WriteNotices.cmake"
}
has() { grep -qF -- "$2" "$1" || fail "$1 lacks: $2"; }
lacks() { ! grep -qF -- "$2" "$1" || fail "$1 holds: $2"; }

# A whole folder.
make_case good
if ! run_case good >"$work/good.log" 2>&1; then
    cat "$work/good.log" >&2
    fail "the notices were not written from the complete fixture"
else
    out="$work/good/licenses"
    index="$out/README.txt"
    # Compiled parts: a single object, an array member, LicenseFiles with a
    # CopyrightFile, a Files list reached through a path with "..".
    has "$index" "Data Compression Library (zlib) 1.2.13"
    has "$index" "Licence: zlib License"
    has "$out/Qt/third-party/zlib.txt" "ZLIB LICENCE TEXT OF THE FIXTURE"
    # A Copyright given as an array of lines, one with a JSON escape.
    has "$out/Qt/third-party/zlib.txt" "Jean-loup Gailly and Mark Adler"
    has "$out/Qt/third-party/zlib.txt" "Copyright (c) 2024 Dominik Röttsches"
    has "$index" "PCRE2 10.40"
    has "$out/Qt/third-party/pcre2.txt" "PCRE2 LICENCE OF THE FIXTURE"
    has "$out/Qt/third-party/pcre2.txt" "Zoltan Herczeg"
    for text in LICENSE ijg-license.txt zlib-license.txt COPYRIGHT.txt; do
        has "$out/Qt/third-party/libjpeg.txt" "LIBJPEG $text OF THE FIXTURE"
    done
    has "$index" "Unicode Character Database (UCD) 28"
    has "$out/Qt/third-party/unicode-character-database.txt" "UNICODE LICENCE OF THE FIXTURE"
    # Not compiled: a folder nothing was compiled from, a Path and a Files list that
    # nothing compiled lies in; compiled but not linked: the test library.
    lacks "$index" "MD4C"
    lacks "$index" "Stack-less"
    lacks "$index" "Common Locale Data"
    lacks "$index" "Cycle"
    for name in md4c pcre2-sljit unicode-cldr cycle; do
        [ ! -e "$out/Qt/third-party/$name.txt" ] || fail "$name is written, not being compiled in"
    done
    # Qt's notice, texts and patches; ours; the Debian part with the texts it refers to.
    has "$out/Qt/NOTICE.txt" "qt6-base, version"
    has "$out/Qt/NOTICE.txt" "6.4.2+dfsg-10"
    has "$out/Qt/NOTICE.txt" "patches/fix-something.patch"
    has "$out/Qt/NOTICE.txt" "The Fixture Company Ltd."
    has "$out/Qt/NOTICE.txt" "Another Holder"
    has "$out/Qt/NOTICE.txt" "Qt Core, Qt GUI"
    has "$out/Qt/LGPL-3.0-only.txt" "LGPL-3 TEXT OF THE FIXTURE"
    has "$out/Qt/GPL-3.0-only.txt" "GPL-3 TEXT OF THE FIXTURE"
    cmp -s "$out/Qt/patches/fix-something.patch" "$fixture/patches/fix-something.patch" \
        || fail "the patch is not shipped as it is"
    cmp -s "$out/Zembrot/LICENSE.txt" "$root/LICENSE" || fail "our LICENSE is not shipped"
    has "$index" "The base files"
    has "$out/base-files/copyright.txt" "Software in the Public Interest"
    # Every common licence text the copyright file refers to (which ones, the release's
    # base-files says: GPL on Debian 12, GPL-2 on 13), and at least one.
    refs=$(grep -o '/usr/share/common-licenses/[A-Za-z0-9.+_-]*[A-Za-z0-9+_-]' \
        "$out/base-files/copyright.txt" | sort -u)
    [ -n "$refs" ] || fail "the base files' copyright refers to no common licence text"
    for ref in $refs; do
        has "$out/common-licenses/${ref##*/}.txt" "GNU GENERAL PUBLIC LICENSE"
    done
    # The index lists exactly the files of the folder.
    (cd "$out" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$work/files"
    sed -n '/^Files in this folder:$/,$p' "$index" | tail -n +2 | sed 's/^  //' \
        | LC_ALL=C sort >"$work/listed"
    diff "$work/files" "$work/listed" >&2 || fail "the index does not list the folder's files"
fi

# Each missing input fails the run, naming it, and leaves no folder behind.
while IFS='|' read -r name change; do
    make_case "$name"
    dir="$work/$name"
    (cd "$dir" && eval "$change")
    if run_case "$name" >"$dir/log" 2>&1; then
        fail "$name: the notices were written"
    elif ! grep -q "notices: " "$dir/log"; then
        cat "$dir/log" >&2
        fail "$name: the run failed without saying why"
    fi
    [ ! -e "$dir/licenses" ] || fail "$name: a notices folder was left"
done <<'EOF'
no Debian source record|rm legal/debian-source
no LGPL text|rm legal/source/LICENSES/LGPL-3.0-only.txt
no Debian copyright of Qt|rm legal/source/debian/copyright
no patch folder|rm -r legal/patches
no compiled list|rm legal/compiled-sources.txt
empty compiled list|: >legal/compiled-sources.txt
no licence file of a compiled part|rm legal/source/src/3rdparty/libjpeg/ijg-license.txt
no copyright file of a compiled part|rm legal/source/src/3rdparty/libjpeg/COPYRIGHT.txt
unreadable attribution|echo '{ "Id": ' >legal/source/src/3rdparty/zlib/qt_attribution.json
runtime file missing|echo 'set(NOTICES_PART_base_FILES /nonexistent/libstdc++.a)' >>config.cmake
runtime file of no package|echo "set(NOTICES_PART_base_FILES \"$PWD/config.cmake\")" >>config.cmake
licence no longer stated|echo 'set(NOTICES_PART_base_EVIDENCE "GCC RUNTIME LIBRARY EXCEPTION")' >>config.cmake
EOF

[ "$failures" -eq 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "notices: complete, and refused when an input is missing"
