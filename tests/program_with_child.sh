# Sourced by the whole-program tests that meet the program with a child of their own,
# with the test's own arguments (<path of zembrot>). Runs the test again on an X server
# and session bus of its own; there starts the accessibility bus, a child of the test
# named $name (identifier $child), then the program ($app, window $wid) with the focus,
# and waits until the list, read over the accessibility bus, shows the child. Gives
# fail, wait_for, list_shows, list_lacks, ended and ends_well, and ends only those two
# processes.

# First pass: start its own session bus and X server, in a private runtime folder so
# that the accessibility bus (whose socket goes there) is this run's alone.
if [ -z "${ZEMBROT_UNDER_XVFB:-}" ]; then
    runtime=$(mktemp -d)
    status=0
    ZEMBROT_UNDER_XVFB=1 XDG_RUNTIME_DIR="$runtime" \
        dbus-run-session -- xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 800x700x24 -noreset" bash "$0" "$@" || status=$?
    rm -rf "$runtime"
    exit "$status"
fi

program=$1
here=$(cd "$(dirname "$0")" && pwd)
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
work=$(mktemp -d)
name="zbtest-$(od -An -N4 -tx1 /dev/urandom | tr -d ' \n')"
ln -s "$(command -v sleep)" "$work/$name"
child=""
app=""

cleanup() {
    # Only the two processes this script started, by their identifiers.
    for pid in $child $app; do
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    if [ -n "$app" ] && ! kill -0 "$app" 2>/dev/null; then
        echo "the program is no longer running" >&2
    fi
    cat "$work/program.log" >&2 2>/dev/null || true
    exit 1
}
. "$here/wait_for.sh"
window_id() { xdotool search --onlyvisible --name '^Zembrot$' 2>/dev/null | head -n1; }
window_shown() { [ -n "$(window_id)" ]; }
window_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
# The list as assistive technology reads it (Debian's python3 carries pyatspi).
# (Read whole before searching: grep -q leaving a pipe early would fail the reader.)
read_list() { /usr/bin/python3 "$here/list_rows.py" >"$work/rows" 2>/dev/null; }
list_shows() { read_list && grep -qxF "$1" "$work/rows"; }
list_lacks() { read_list && ! grep -qxF "$1" "$work/rows"; }
# Ended: gone, or a zombie waiting for this script to collect it.
ended() { ! kill -0 "$1" 2>/dev/null || [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" = Z ]; }

# Start the accessibility bus and its registry before the program, so that the
# program finds them at start and registers with them.
/usr/bin/python3 "$here/list_rows.py" >/dev/null 2>&1 || true

"$work/$name" 600 &
child=$!
# The program's first snapshot must find the child under its own name.
child_named() { [ "$(cat "/proc/$child/comm" 2>/dev/null)" = "$name" ]; }
wait_for 100 child_named || fail "the child did not start as $name"
"$program" 2>"$work/program.log" &
app=$!

wait_for 200 window_shown || fail "the window did not appear"
wid=$(window_id)
xdotool windowfocus "$wid"
wait_for 50 window_focused "$wid" || fail "the window did not take the focus"
wait_for 100 list_shows "$name" || fail "the list does not show $name"

# ends_well <what>: what the caller just did ends the program, with status 0.
ends_well() {
    wait_for 100 ended "$app" || fail "$1 did not end the program"
    local status=0
    wait "$app" || status=$?
    app=""
    [ "$status" -eq 0 ] || fail "the program exited with status $status after $1"
}
