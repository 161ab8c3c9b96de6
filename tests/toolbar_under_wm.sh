#!/usr/bin/env bash
# A floating tool bar under a window manager (Openbox, which offers the system move a
# desktop does), driven with a real pointer: dragging its title line moves it, a
# double-click on the title line docks it, and dragging it by its title onto the page
# docks it too.
#
#   toolbar_under_wm.sh <path of zembrot>
set -euo pipefail

if [ -z "${ZEMBROT_UNDER_WM:-}" ]; then
    ZEMBROT_UNDER_WM=1 exec xvfb-run -a -n $((100 + RANDOM % 800)) \
        -s "-screen 0 1024x768x24 -noreset" bash "$0" "$@"
fi

program=$1
. "$(dirname "$0")/wait_for.sh"
log=$(mktemp)
wm=""
app=""
cleanup() {
    # Only the processes this script started, by their identifiers.
    end_started "$app"
    end_started "$wm"
    rm -f "$log"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    cat "$log" >&2
    exit 1
}
managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

openbox --sm-disable >>"$log" 2>&1 &
wm=$!
wait_for 100 managed || fail "the window manager did not start"
"$program" 2>>"$log" &
app=$!
wait_for 200 shown Zembrot || fail "the window did not appear"
wid=$(window_of Zembrot)
xdotool windowfocus "$wid"
sleep 0.5

caption="Select a Process then Choose an Action"
float_it() {
    drag_first_tool_bar_off "$wid"
    wait_for 30 shown "$caption" || fail "the tool bar did not float"
    floating=$(window_of "$caption")
    eval "$(xdotool getwindowgeometry --shell "$floating")"
}

float_it
before="$X,$Y"
xdotool mousemove $((X + 60)) $((Y + 7)) mousedown 1
for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove $((X + 60 + 8 * step)) $((Y + 7 - 6 * step))
    sleep 0.05
done
xdotool mouseup 1
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$floating")"
# The move starts once the pointer has gone a few pixels, so it may lag by those.
[ "$X" -gt $((${before%,*} + 50)) ] && [ "$Y" -lt $((${before#*,} - 35)) ] ||
    fail "dragging the title line moved the tool bar from $before to $X,$Y"
echo "ok: the title line moved the tool bar from $before to $X,$Y"

xdotool mousemove $((X + 60)) $((Y + 7)) click --repeat 2 --delay 80 1
wait_for 30 hidden "$caption" || fail "a double-click on the title line did not dock it"
echo "ok: a double-click on the title line docked it"

float_it
eval "$(xdotool getwindowgeometry --shell "$wid")"
page_x=$((X + 150)) page_y=$((Y + 90))
eval "$(xdotool getwindowgeometry --shell "$floating")"
xdotool mousemove $((X + 60)) $((Y + 7)) mousedown 1
for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((X + 60 + (page_x - X - 60) * step / 8)) $((Y + 7 + (page_y - Y - 7) * step / 8))
    sleep 0.05
done
xdotool mouseup 1
wait_for 30 hidden "$caption" || fail "dropping the tool bar on the page did not dock it"
echo "PASS: moved by the window manager, docked by a double-click and by a drop on the page"
