#!/usr/bin/env bash
# The whole program on an X server, driven by a real pointer and keyboard: each way of
# closing it from the ribbon (the caption line's Close, the application menu's entry,
# its bottom button and its key C) ends it with status 0, and a tool bar dragged off
# its page floats in a window of its own and docks again when dragged back.
#
#   ribbon_under_xvfb.sh <path of zembrot>
set -euo pipefail

# First pass: a session bus of its own, as the desktop gives the program (without one
# the bus library leaks its failed connection), in a private runtime folder; and an X
# server number away from the :99 that every other xvfb-run -a tries first, so that
# runs side by side do not meet on one display.
if [ -z "${ZEMBROT_UNDER_XVFB:-}" ]; then
    runtime=$(mktemp -d)
    status=0
    ZEMBROT_UNDER_XVFB=1 XDG_RUNTIME_DIR="$runtime" dbus-run-session -- \
        xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 800x700x24 -noreset" bash "$0" "$@" || status=$?
    rm -rf "$runtime"
    exit "$status"
fi

program=$1
app=""
log=$(mktemp)
cleanup() {
    # Only the program this script started, by its identifier.
    if [ -n "$app" ]; then
        kill -KILL "$app" 2>/dev/null || true
        wait "$app" 2>/dev/null || true
    fi
    rm -f "$log"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    cat "$log" >&2
    exit 1
}
. "$(dirname "$0")/wait_for.sh"
ended() { ! kill -0 "$app" 2>/dev/null; }

start() {
    "$program" 2>>"$log" &
    app=$!
    wait_for 200 shown Zembrot || fail "the window did not appear"
    wid=$(window_of Zembrot)
    xdotool windowfocus "$wid"
    sleep 0.5
}
# Ends the program with the given xdotool steps and checks it exited with status 0.
closes_by() {
    local way=$1
    shift
    start
    "$@"
    wait_for 50 ended || fail "$way did not end the program"
    local status=0
    wait "$app" || status=$?
    app=""
    [ "$status" -eq 0 ] || fail "$way: the program exited with status $status"
    echo "ok: $way"
}
# Places within the window: the caption line's Close at its right end, the application
# button at 7,4 (55 by 49), the menu below it from 4,53 with its entry on top and its
# Close button at the bottom right.
caption_close() { xdotool mousemove --window "$wid" 538 13 click 1; }
open_menu() { xdotool mousemove --window "$wid" 34 28 click 1 && sleep 0.5; }
menu_entry() { open_menu && xdotool mousemove --window "$wid" 60 75 click 1; }
menu_button() { open_menu && xdotool mousemove --window "$wid" 170 115 click 1; }
menu_key() { open_menu && xdotool key c; }

closes_by "the caption line's Close" caption_close
closes_by "the menu's Close entry" menu_entry
closes_by "the menu's Close button" menu_button
closes_by "the menu's key C" menu_key

# The first tool bar's caption band is 116 pixels down; dragging it below the page
# floats it, dragging its title back over the page docks it.
caption="Select a Process then Choose an Action"
start
drag_first_tool_bar_off "$wid"
wait_for 30 shown "$caption" || fail "the tool bar did not float"
eval "$(xdotool getwindowgeometry --shell "$(window_of "$caption")")"
xdotool mousemove $((X + 60)) $((Y + 7)) mousedown 1
for y in 400 300 200 120 100; do
    xdotool mousemove $((X + 60)) $((y + 35))
    sleep 0.1
done
xdotool mouseup 1
wait_for 30 hidden "$caption" || fail "the tool bar did not dock again"
echo "ok: a tool bar floated and docked again"
caption_close
wait_for 50 ended || fail "the caption line's Close did not end the program"
wait "$app" || true
app=""
echo "PASS: every Close of the ribbon ended the program; a tool bar floated and docked"
