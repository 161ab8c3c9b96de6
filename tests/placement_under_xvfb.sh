#!/usr/bin/env bash
# Where the whole program opens its window on an X server, for a table of screens,
# scale factors and desktop panels (the work area a desktop publishes on the root
# window): centred where it fits, lower where the work area is lower (the process list
# gives up height), and never with its caption line, the only handle of the frameless
# window, above or left of the work area.
#
#   placement_under_xvfb.sh <path of zembrot>
set -euo pipefail

program=$1
here=$(cd "$(dirname "$0")" && pwd)

# One case on the X server this script was started under.
#   --case <scale> <work area x,y,w,h or -> <expected x> <expected y> <width> <height>
# Positions and sizes in the server's pixels; x within a pixel (rounding of the scale).
if [ "${2:-}" = "--case" ]; then
    scale=$3 area=$4 want_x=$5 want_y=$6 want_w=$7 want_h=$8
    . "$here/wait_for.sh"
    app=""
    trap 'end_started "$app"' EXIT
    if [ "$area" != "-" ]; then
        xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "$area"
    fi
    QT_SCALE_FACTOR=$scale "$program" 2>/dev/null &
    app=$!
    window_id() { xdotool search --onlyvisible --pid "$app" 2>/dev/null | head -n1; }
    window_shown() { [ -n "$(window_id)" ]; }
    wait_for 200 window_shown || { echo "FAIL: no window at scale $scale"; exit 1; }
    eval "$(xdotool getwindowgeometry --shell "$(window_id)")"
    got="${X},${Y} ${WIDTH}x${HEIGHT}"
    if [ "$WIDTH" -ne "$want_w" ] || [ "$HEIGHT" -ne "$want_h" ] || [ "$Y" -ne "$want_y" ] ||
        [ "$X" -lt $((want_x - 1)) ] || [ "$X" -gt $((want_x + 1)) ]; then
        echo "FAIL: scale $scale, work area $area: window at $got, not ${want_x},${want_y} ${want_w}x${want_h}"
        exit 1
    fi
    echo "ok: scale $scale, work area $area: window at $got"
    exit 0
fi

failed=0
# screen, scale, work area, expected x, y, width, height
while read -r screen scale area x y w h; do
    [ -n "$screen" ] && [ "${screen:0:1}" != "#" ] || continue
    # -noreset: the work area set by one client must outlive it.
    xvfb-run -a -s "-screen 0 ${screen}x24 -noreset" \
        bash "$0" "$program" --case "$scale" "$area" "$x" "$y" "$w" "$h" || failed=1
done <<'CASES'
# Fits: centred on the screen.
1920x1080 1    -                 684 225 552 630
# A small screen at 125 %: 788 of 768 pixels high, so the list gives up 16 pixels
# (20 of the screen's) and the window fits, caption line to status bar.
1366x768  1.25 -                 338 0   690 768
# 1920 by 1080 at 175 %: 1103 pixels high, 13 (23) given up.
1920x1080 1.75 -                 477 0   966 1080
# The same under a 40-pixel top panel and a bottom one (560 pixels of 614): the list gives
# up 70 pixels (the logo is smaller), and the window fits just below the top panel.
1366x768  1.25 0,40,1366,700     338 40  690 700
# A netbook with a bottom panel: 58 pixels given up, and it fits.
1024x600  1    0,0,1024,572      236 0   552 572
# Lower than the window goes (92 pixels given up): at the top of the work area.
1024x600  1.25 0,28,1024,544     167 28  690 673
# A 1024 by 600 screen with no panel: 30 pixels given up, and it fits.
1024x600  1    0,0,1024,600      236 0   552 600
# A left dock beside a window that fits: moved right of it, kept centred vertically.
1024x768  1    300,0,724,768     300 69  552 630
CASES
exit "$failed"
