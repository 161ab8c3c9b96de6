#!/usr/bin/env bash
# The whole program on an X server, as a user and a screen reader meet it: a child of
# this script, under a name of its own, is selected by typing its name into the list
# and ended by pressing Kill from the keyboard; the list, read through the
# accessibility bus, no longer shows it; the Close button ends the program.
#
#   program_under_xvfb.sh <path of zembrot>
set -euo pipefail

. "$(dirname "$0")/program_with_child.sh"

# The list has the focus at start: typing a name selects its row, Tab reaches Kill.
xdotool type --delay 40 "$name"
xdotool key Tab space
wait_for 100 ended "$child" || fail "the child $name was not ended"
status=0
wait "$child" || status=$?
child=""
[ "$status" -eq $((128 + 9)) ] || fail "the child ended with status $status, not by SIGKILL"
kill -0 "$app" 2>/dev/null || fail "the program ended with its victim"
wait_for 50 list_lacks "$name" || fail "the list still shows $name"

# ZEMBROT_REFRESHES=N: then N clicks on Refresh (the first tool bar's first button, at
# 50, 81 in the window); a second child, started before them, must be listed afterwards.
refreshes=${ZEMBROT_REFRESHES:-0}
if [ "$refreshes" -gt 0 ]; then
    "$work/$name" 600 &
    child=$!
    xdotool mousemove --window "$wid" 50 81 click --repeat "$refreshes" --delay 20 1
    wait_for 100 list_shows "$name" || fail "$refreshes refreshes did not list the new $name"
    kill -0 "$app" 2>/dev/null || fail "the program ended while refreshing"
    kill -KILL "$child"
    { wait "$child"; } 2>/dev/null || true
    child=""
fi

# Close: the first tool bar's fourth button (its centre, in window coordinates).
xdotool mousemove --window "$wid" 313 81 click 1
ends_well Close
echo "PASS: $name ended by Kill; Close ended the program with status 0"
