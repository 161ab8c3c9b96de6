#!/usr/bin/env bash
# Installs Zembrot as a user would and checks the result: the desktop entry and the
# metainfo validate, the Debian package passes lintian, and the program installed into a
# fresh prefix, with its build tree deleted, starts from PATH under Xvfb, loads its
# ToolHelp module from the install tree only (never from the current directory or
# LD_LIBRARY_PATH), fills its list and opens the installed help document.
set -euo pipefail
cd "$(dirname "$0")/.."

# The Help button's centre in window coordinates: the ribbon page at (4, 53), its first
# tool bar at (3, 3) within it, the button at (197, 5) within that, 68 by 40.
help_x=$((4 + 3 + 197 + 34))
help_y=$((53 + 3 + 5 + 20))
# The list's inside in window coordinates: the working panel starts below the 133-pixel
# ribbon, the list at (20, 62) within it, 238 by 402; a few pixels in from its frame.
list_crop="226x390+26+201"

fail() {
    echo "install-checks: FAILED: $*" >&2
    exit 1
}

# Runs the installed program's checks; called under Xvfb by the part below.
program_checks() {
    local prefix=$1 work=$2
    local desktop
    desktop=$(echo "$prefix"/share/applications/*.desktop)
    local exec_line
    exec_line=$(sed -n 's/^Exec=//p' "$desktop")
    [ "$exec_line" = "zembrot" ] || fail "desktop entry runs '$exec_line', not zembrot"
    local module="$prefix/lib/zembrot/libzembrot-toolhelp.so"

    # A recording opener first on PATH, the installed program after it; nothing of the
    # build, the sources or the caller's library path.
    local fakebin="$work/fakebin" opened="$work/xdg-open.log"
    mkdir -p "$fakebin"
    printf '#!/bin/sh\nprintf "%%s\\n" "$@" >> "%s"\n' "$opened" > "$fakebin/xdg-open"
    chmod 755 "$fakebin/xdg-open"
    local path="$fakebin:$prefix/bin:/usr/local/bin:/usr/bin:/bin"

    stop_program() {
        [ -n "$pid" ] || return 0
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        pid=""
    }
    pid=""
    trap stop_program EXIT

    # start DIR [VAR=VALUE...]: the desktop entry's command, started in DIR.
    start_program() {
        local dir=$1
        shift
        (cd "$dir" && exec env -u LD_LIBRARY_PATH PATH="$path" QT_QPA_PLATFORM=xcb "$@" \
            $exec_line) &
        pid=$!
        # Qt leaves the ICCCM name empty and titles the window in _NET_WM_NAME, which
        # xdotool's --name does not read: find it by its class, then read its title.
        wid=$(timeout 30 xdotool search --sync --onlyvisible --all --pid "$pid" \
            --class '^Zembrot$' | head -n 1) || fail "no window of the program within 30 s"
        local title
        title=$(xprop -id "$wid" _NET_WM_NAME | sed -n 's/.* = "\(.*\)"$/\1/p')
        [ "$title" = "Zembrot" ] || fail "the window is titled '$title', not Zembrot"
        # The desktop matches the window to its entry by these.
        local id property named
        id=$(basename "$desktop" .desktop)
        for property in _KDE_NET_WM_DESKTOP_FILE _GTK_APPLICATION_ID; do
            named=$(xprop -id "$wid" "$property" | sed -n 's/.* = "\(.*\)"$/\1/p')
            [ "$named" = "$id" ] || fail "the window's $property is '$named', not $id"
        done
    }

    # Prints the number of grey levels inside the list and their mean (0 to 1): an empty
    # list is one flat colour, rows of text bring many levels.
    list_levels() {
        import -window "$wid" "$work/shot.png"
        convert "$work/shot.png" -crop "$list_crop" +repage -colorspace Gray \
            -format '%k %[fx:mean]\n' info:
    }

    # 1. As installed: module from the install tree, list filled, Help opens the document.
    mkdir -p "$work/home"
    start_program "$work/home"
    echo "window $wid of process $pid"
    local loaded=""
    for _ in $(seq 100); do
        loaded=$(grep -o '/[^ ]*libzembrot-toolhelp\.so' "/proc/$pid/maps" | head -n 1) || true
        [ -n "$loaded" ] && break
        sleep 0.1
    done
    [ "$loaded" = "$module" ] || fail "module loaded from '${loaded:-nowhere}', not $module"
    echo "module: $loaded"
    local levels filled=""
    for _ in $(seq 50); do
        levels=$(list_levels)
        awk -v l="$levels" 'BEGIN { split(l, v, " "); exit !(v[1] > 8) }' && filled=1 && break
        sleep 0.2
    done
    [ -n "$filled" ] || fail "the list looks empty (grey levels and mean: $levels)"
    echo "list filled (grey levels and mean: $levels)"

    xdotool mousemove --window "$wid" "$help_x" "$help_y" click 1
    local target=""
    for _ in $(seq 50); do
        [ -s "$opened" ] && target=$(head -n 1 "$opened") && break
        sleep 0.2
    done
    local doc="$prefix/share/doc/zembrot/zembrot-help.html"
    if [ -n "$target" ]; then
        local file=${target#file://}
        [ "$(realpath -m "$file")" = "$doc" ] || fail "Help opened '$target', not $doc"
        [ -f "$doc" ] || fail "Help opened $doc, which is not installed"
        echo "Help opened $target"
    else
        fail "pressing Help opened nothing"
    fi
    stop_program

    # 2. The module moved away, a copy offered in the current directory and through
    # LD_LIBRARY_PATH: the program must not take it, and its list stays empty.
    local trap="$work/trap"
    mkdir -p "$trap"
    mv "$module" "$trap/"
    start_program "$trap" LD_LIBRARY_PATH="$trap"
    # The list is filled before the window is first drawn: once drawn, it shows the result.
    for _ in $(seq 50); do
        levels=$(list_levels)
        awk -v l="$levels" 'BEGIN { split(l, v, " "); exit !(v[2] > 0.5) }' && break
        sleep 0.2
    done
    if grep -q 'libzembrot-toolhelp' "/proc/$pid/maps"; then
        fail "module taken from outside the install tree: $(grep -o '/[^ ]*libzembrot-toolhelp\.so' "/proc/$pid/maps" | head -n 1)"
    fi
    awk -v l="$levels" 'BEGIN { split(l, v, " "); exit !(v[1] <= 2 && v[2] > 0.5) }' ||
        fail "without its module the list is not empty (grey levels and mean: $levels)"
    echo "module not taken from the current directory or LD_LIBRARY_PATH; list empty ($levels)"
    stop_program
    mv "$trap/libzembrot-toolhelp.so" "$module"
}

if [ "${1:-}" = "--program-checks" ]; then
    program_checks "$2" "$3"
    exit 0
fi

bash scripts/deps.sh desktop-file-utils appstream lintian dpkg-dev fakeroot file

work=$(mktemp -d /tmp/zembrot-install-XXXXXX)
work=$(realpath "$work")
trap 'rm -rf "$work"' EXIT
build="$work/build"
prefix="$work/prefix"

cmake --preset release -B "$build" -DBUILD_TESTING=OFF -DZEMBROT_BUILD_BENCH=OFF \
    -DZEMBROT_WERROR="${CI:+ON}" >/dev/null
cmake --build "$build" -j2
# Every unit compiled for the package with the hardening flags.
unhardened=$(python3 - "$build/compile_commands.json" <<'PY'
import json, sys
for unit in json.load(open(sys.argv[1])):
    flags = unit.get("command", "")
    if not all(f in flags.split() for f in ("-fstack-protector-strong", "-D_FORTIFY_SOURCE=2")):
        print(unit["file"])
PY
)
[ -z "$unhardened" ] || fail "compiled without the hardening flags: $unhardened"
# Packed under the usual umask, as the README says; the package checked here is kept, with
# its checksum, for .ci/reproducible.sh --tested.
(cd "$build" && umask 022 && cpack -G DEB >/dev/null)
rm -rf build/package-checked
mkdir -p build/package-checked
cp "$build"/zembrot_*.deb "$build/SHA256SUMS" build/package-checked/
bash .ci/built-from.sh >build/package-checked/built-from
mv "$build"/zembrot_*.deb "$work/"
deb=$(echo "$work"/zembrot_*.deb)
cmake --install "$build" --prefix "$prefix" >/dev/null
rm -rf "$build"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# The layout below the prefix.
desktop=$(echo "$prefix"/share/applications/*.desktop)
[ -f "$desktop" ] || fail "no desktop entry installed"
id=$(basename "$desktop" .desktop)
for f in bin/zembrot lib/zembrot/libzembrot-toolhelp.so \
    share/metainfo/"$id".metainfo.xml \
    share/man/man1/zembrot.1.gz share/doc/zembrot/copyright; do
    [ -f "$prefix/$f" ] || fail "$f is not installed"
done
if [ -d resources/icons ]; then
    for size in 32 48 64 72 96 128; do
        icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
        [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] ||
            fail "$icon is missing or not ${size}x${size}"
    done
    [ -f "$prefix/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
fi
if [ -f resources/help/zembrot-help.html ]; then
    [ -f "$prefix/share/doc/zembrot/zembrot-help.html" ] || fail "help document not installed"
fi

desktop-file-validate "$desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
# No error and no warning (each one we accept is overridden, with its reason, in
# packaging/lintian-overrides); the infos are shown.
lintian --fail-on error,warning --display-info "$deb" | tee "$work/lintian.txt"
if grep -q 'hardening-' "$work/lintian.txt"; then
    fail "lintian finds the package unhardened: $(grep 'hardening-' "$work/lintian.txt" | tr '\n' ' ')"
fi
# What lintian does not look at: the program a position-independent executable, the
# stack protector in use, relocations read-only and bound at start.
hardened() { # file
    local headers dynamic symbols
    headers=$(readelf --wide --file-header --program-headers "$1")
    dynamic=$(readelf --wide --dynamic "$1")
    symbols=$(readelf --wide --dyn-syms "$1")
    grep -q 'Type: *DYN' <<<"$headers" || fail "$1 is not position-independent"
    grep -q 'GNU_RELRO' <<<"$headers" || fail "$1 has no read-only relocations"
    grep -Eq 'BIND_NOW|FLAGS_1.*NOW' <<<"$dynamic" || fail "$1 is not bound at start"
    grep -q '__stack_chk_fail' <<<"$symbols" || fail "$1 has no stack protector"
}
hardened "$prefix/bin/zembrot"
hardened "$prefix/lib/zembrot/libzembrot-toolhelp.so"
echo "hardened: program and module"
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 qt6-qpa-plugins qt6-wayland fonts-wine xdg-utils; do
    [[ "$depends" == *"$d"* ]] || fail "the package does not depend on $d: $depends"
done
echo "depends: $depends"

xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$0" --program-checks "$prefix" "$work"
echo "install-checks: all checks passed"
