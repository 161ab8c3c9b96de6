# Sourced by the tests that drive the program on an X server.
# wait_for <tries> <command...>: retries the check every 0.1 s, at most tries times;
# succeeds as soon as the check does.
wait_for() {
    local tries=$1
    shift
    for _ in $(seq "$tries"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# end_started <pid>: ends a process this script started, by its identifier: asks it to
# end, gives it up to 5 s, then kills it; always reaps it. Nothing when pid is empty.
end_started() {
    [ -n "$1" ] || return 0
    kill -TERM "$1" 2>/dev/null || true
    local _
    for _ in $(seq 50); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# Zembrot's windows by their exact titles: window_of <title> prints the first shown one.
window_of() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1; }
shown() { [ -n "$(window_of "$1")" ]; }
hidden() { [ -z "$(window_of "$1")" ]; }

# drag_first_tool_bar_off <window id>: drags the first tool bar by its caption band
# (116 pixels down in the window) below the ribbon's page, which floats it.
drag_first_tool_bar_off() {
    local y
    xdotool mousemove --window "$1" 180 116 mousedown 1
    for y in 130 200 300 400 450; do
        xdotool mousemove --window "$1" 240 "$y"
        sleep 0.1
    done
    xdotool mouseup 1
}
