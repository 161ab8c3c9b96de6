# Sourced by the scripts that drive Windows programs under Wine on an X server (a 64-bit
# prefix, in which 32-bit programs run too), after tests/wait_for.sh and with die and
# $work (a folder of the script's own) defined.
# Gives $wine and $wineserver, and:
#   wine_display [own]  the caller's DISPLAY, or, when none is set or "own" is asked,
#                       an Xvfb of its own on a display number it picks itself
#   wine_screen WxH     an Xvfb of its own of that size, in place of one it started
#   wine_prefix [dir]   the caller's WINEPREFIX (its wineserver left as it is), or a
#                       prefix of its own in dir (by default in $work), made, with its
#                       wineserver kept running
#   counted WHAT CMD... runs CMD in this shell (so that what it starts is known to the
#                       caller's cleanup), what it prints kept in $work/said; counts it in
#                       passed or failed and prints "ok: WHAT (what it said)" or
#                       "FAIL: WHAT: why"; returns 1 when it failed
#   wine_session_end    ends the wineserver and the Xvfb it started, by identifier; for
#                       the caller's cleanup
# and, for the scripts that drive the program's window ($wid, its X window, and $app,
# the identifier of the Wine process that runs it):
#   within SECONDS CMD... retries CMD every 0.1 s until it succeeds, for at most that
#                       long however long CMD itself takes
#   focused             the window has the keyboard focus
#   not_running PID     the process has ended
#   closes_with_status_0  Alt+F4 in the focused window ends the program with status 0
#                       (app is emptied once it is reaped)
#   program_wrote       what the program wrote to $work/program.log, once it was started:
#                       for a failed step
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
[ -x "$wine" ] || die "no 64-bit Wine ($wine): bash scripts/deps.sh wine64"
export WINEDEBUG=-all WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
# Qt's own platform on Windows: Wine keeps the host's QT_ variables from Windows programs
# and passes on only WINEQT_ ones, under their QT_ names.
unset WINEQT_QPA_PLATFORM
wine_xvfb=""
wine_own_server=""

wine_display() {
    [ -z "${DISPLAY:-}" ] || [ "${1:-}" = own ] || return 0
    wine_screen 1024x768
}

wine_screen() {
    command -v Xvfb >/dev/null || die "no Xvfb: bash scripts/deps.sh xvfb"
    end_started "$wine_xvfb"
    rm -f "$work/display"
    # -displayfd: a display number free by construction.
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    wine_xvfb=$!
    has_display() { [ -s "$work/display" ]; }
    wait_for 100 has_display || die "Xvfb did not start: $(cat "$work/xvfb.log")"
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY
}

wine_prefix() {
    [ -z "${WINEPREFIX:-}" ] || return 0
    export WINEPREFIX="${1:-$work/prefix}"
    mkdir -p "$WINEPREFIX"
    "$wineserver" -p
    wine_own_server=1
    timeout 300 "$wine" wineboot -i >"$work/wineboot.log" 2>&1 ||
        die "the prefix was not made: $(cat "$work/wineboot.log")"
}

wine_session_end() {
    if [ -n "$wine_own_server" ]; then
        "$wineserver" -k 2>/dev/null || true
        timeout 60 "$wineserver" -w 2>/dev/null || true
    fi
    end_started "$wine_xvfb"
}

within() {
    local until=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$until" ] || return 1
        sleep 0.1
    done
}

focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$wid" ]; }
not_running() { ! kill -0 "$1" 2>/dev/null; }
program_wrote() {
    [ -n "${app:-}" ] && [ -s "$work/program.log" ] || return 0
    echo "the program wrote:" >&2
    cat "$work/program.log" >&2
}

closes_with_status_0() {
    xdotool windowfocus "$wid"
    within 5 focused || { echo "the window did not take the focus"; return 1; }
    xdotool key alt+F4
    within 30 not_running "$app" || { echo "Alt+F4 did not end the program within 30 s"; return 1; }
    local status=0
    wait "$app" || status=$?
    app=""
    [ "$status" -eq 0 ] || { echo "the program ended with status $status"; return 1; }
}

passed=0
failed=0
counted() {
    local what=$1 said
    shift
    if "$@" >"$work/said" 2>&1; then
        passed=$((passed + 1))
        said=$(cat "$work/said")
        echo "ok: $what${said:+ ($said)}"
    else
        failed=$((failed + 1))
        echo "FAIL: $what: $(cat "$work/said")" >&2
        return 1
    fi
}
