#!/usr/bin/env bash
# The whole program on a Wayland desktop: under a headless Weston of its own, started
# with Qt's Wayland platform and no X server to fall back on, the program opens its
# window as a native Wayland client whose app_id is the desktop entry's id (read from
# the client's own protocol log, where libwayland names the object xdg_toplevel@N or,
# from 1.23, xdg_toplevel#N), fills its list, and ends with status 0 when its Close
# button is pressed (through the accessibility bus, since the headless compositor has
# no pointer to drive).
#
#   program_under_wayland.sh <path of zembrot> <folder holding the desktop entry>
set -euo pipefail

# First pass: a session bus of its own, in a private runtime folder, where the
# compositor's socket and the accessibility bus's socket go.
if [ -z "${ZEMBROT_UNDER_WAYLAND:-}" ]; then
    runtime=$(mktemp -d)
    chmod 700 "$runtime"
    status=0
    ZEMBROT_UNDER_WAYLAND=1 XDG_RUNTIME_DIR="$runtime" \
        dbus-run-session -- bash "$0" "$@" || status=$?
    rm -rf "$runtime"
    exit "$status"
fi

program=$1
entries=$2
here=$(cd "$(dirname "$0")" && pwd)
shopt -s nullglob
desktop=("$entries"/*.desktop)
[ "${#desktop[@]}" -eq 1 ] || { echo "FAIL: expected one desktop entry in $entries" >&2; exit 1; }
id=$(basename "${desktop[0]}" .desktop)

unset DISPLAY
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# For a sanitizer build of the program: what the desktop's libraries leave behind is
# suppressed by their names (wayland-leaks.supp), which the leak report shows only when
# each allocation's whole stack is recorded; the default fast unwinder stops at the first
# frame of a library built without frame pointers, such as Mesa's drivers.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}fast_unwind_on_malloc=0"
LSAN_OPTIONS+=":suppressions=$here/wayland-leaks.supp"
. "$here/wait_for.sh"
work=$(mktemp -d)
socket="zembrot-test-$$"
compositor=""
app=""

cleanup() {
    # Only the processes this script started, by their identifiers.
    end_started "$app"
    end_started "$compositor"
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    echo "--- compositor log" >&2
    tail -n 20 "$work/weston.log" >&2 2>/dev/null || true
    echo "--- program log (protocol lines left out)" >&2
    grep -v '^\[' "$work/program.log" >&2 2>/dev/null | tail -n 20 || true
    exit 1
}

# The kiosk shell and no input method: a compositor that starts no helper clients.
printf '[core]\nshell=kiosk-shell.so\n[input-method]\npath=\n' >"$work/weston.ini"
weston --backend=headless-backend.so --socket="$socket" --config="$work/weston.ini" \
    --idle-time=0 --width=1024 --height=768 >"$work/weston.log" 2>&1 &
compositor=$!
socket_ready() { [ -S "$XDG_RUNTIME_DIR/$socket" ]; }
wait_for 100 socket_ready || fail "the compositor did not open its socket"

# Start the accessibility bus and its registry before the program, so that the
# program finds them at start and registers with them.
/usr/bin/python3 "$here/list_rows.py" >/dev/null 2>&1 || true

WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client \
    "$program" >"$work/program.log" 2>&1 &
app=$!

toplevel_named() { grep -q 'xdg_toplevel[@#][0-9]*\.set_app_id(' "$work/program.log"; }
wait_for 100 toplevel_named || fail "no Wayland window with an app_id appeared"
app_id=$(grep -o 'xdg_toplevel[@#][0-9]*\.set_app_id("[^"]*")' "$work/program.log" | head -n 1 |
    sed 's/.*set_app_id("\(.*\)")/\1/')
[ "$app_id" = "$id" ] || fail "the window's app_id is '$app_id', not the desktop id '$id'"
title=$(grep -o 'xdg_toplevel[@#][0-9]*\.set_title("[^"]*")' "$work/program.log" | head -n 1 |
    sed 's/.*set_title("\(.*\)")/\1/')
[ "$title" = "Zembrot" ] || fail "the window is titled '$title', not Zembrot"

list_filled() { /usr/bin/python3 "$here/list_rows.py" >"$work/rows" 2>/dev/null && [ -s "$work/rows" ]; }
wait_for 100 list_filled || fail "the list shows no process"

# The first Close button the bus lists; every Close of the window ends it the same way.
wait_for 50 /usr/bin/python3 "$here/press_button.py" Close || fail "no Close button to press"
ended() { ! kill -0 "$app" 2>/dev/null || [ "$(awk '{print $3}' "/proc/$app/stat" 2>/dev/null)" = Z ]; }
wait_for 100 ended || fail "Close did not end the program"
status=0
wait "$app" || status=$?
app=""
[ "$status" -eq 0 ] || fail "the program exited with status $status"
echo "PASS: native Wayland window, app_id $app_id, $(wc -l <"$work/rows") rows; Close ended it with status 0"
