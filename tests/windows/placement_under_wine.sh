#!/usr/bin/env bash
# Where the Windows program opens its window under 64-bit Wine on screens lower than the
# window at the system's scale (Wine's own dpi setting, LogPixels): the process list gives
# up height, so that the whole window, caption line to status bar, fits the work area.
#
#   tests/windows/placement_under_wine.sh BIN_DIR
#
# BIN_DIR holds zembrot.exe. In a prefix of its own, each case on an X server of its own
# of the case's size; ends only the processes it started, by identifier.
set -uo pipefail

die() { echo "placement_under_wine: $*" >&2; exit 2; }
[ "$#" -eq 1 ] || die "usage: $0 BIN_DIR"
bin=$(cd "$1" 2>/dev/null && pwd) || die "no folder $1"
[ -f "$bin/zembrot.exe" ] || die "no zembrot.exe in $bin"
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../wait_for.sh"
work=$(mktemp -d)
unset WINEPREFIX
. "$here/wine_session.sh"
command -v xdotool >/dev/null || die "no xdotool: bash scripts/deps.sh xdotool"

app=""
cleanup() {
    end_started "$app"
    wine_session_end
    rm -rf "$work"
}
trap cleanup EXIT

# Wine takes the dpi setting when its server starts.
set_dpi() {
    timeout 60 "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
        /d "$1" /f >/dev/null 2>&1 || return 1
    "$wineserver" -k 2>/dev/null
    timeout 60 "$wineserver" -w 2>/dev/null
    return 0
}

# placed <screen> <dpi> <x> <y> <width> <height>: the window's place, x within a pixel.
placed() {
    local screen=$1 dpi=$2 want_x=$3 want_y=$4 want_w=$5 want_h=$6 wid geometry
    wine_screen "$screen"
    set_dpi "$dpi" || { echo "LogPixels could not be set"; return 1; }
    "$wine" "$bin/zembrot.exe" >"$work/program.log" 2>&1 &
    app=$!
    wait_for 600 shown Zembrot || { echo "no window titled Zembrot within 60 s"; return 1; }
    wid=$(window_of Zembrot)
    geometry=$(xdotool getwindowgeometry "$wid")
    end_started "$app"
    app=""
    [[ "$geometry" =~ Position:\ ([0-9]+),([0-9]+).*Geometry:\ ([0-9]+)x([0-9]+) ]] ||
        { echo "no geometry: $geometry"; return 1; }
    local x=${BASH_REMATCH[1]} y=${BASH_REMATCH[2]} w=${BASH_REMATCH[3]} h=${BASH_REMATCH[4]}
    if [ "$w" -ne "$want_w" ] || [ "$h" -ne "$want_h" ] || [ "$y" -ne "$want_y" ] ||
        [ "$x" -lt $((want_x - 1)) ] || [ "$x" -gt $((want_x + 1)) ]; then
        echo "the window is at $x,$y ${w}x$h, not $want_x,$want_y ${want_w}x$want_h"
        return 1
    fi
    echo "at $x,$y ${w}x$h"
}

wine_screen 1024x768
wine_prefix
# screen, dpi, expected x, y, width, height
while read -r screen dpi x y w h; do
    [ -n "$screen" ] && [ "${screen:0:1}" != "#" ] || continue
    counted "$screen at $dpi dpi" placed "$screen" "$dpi" "$x" "$y" "$w" "$h"
done <<'CASES'
# 175 %: 1103 pixels high, so the list gives up 13 (23 of the screen's).
1920x1080 168 477 0   966 1080
# 125 %: 788 pixels high, 16 (20) given up.
1366x768  120 338 0   690 768
CASES
echo "placement_under_wine: $passed passed, $failed failed"
exit $((failed > 0))
