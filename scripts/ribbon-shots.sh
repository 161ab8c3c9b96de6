#!/usr/bin/env bash
# Screenshots of the ribbon's moving parts on a virtual X server (800x700), written to
# the given folder (default: shots/): the window as it opens, the open application
# menu, the application button's hint, the key tips after Alt, a floating tool bar,
# the keyboard focus on two buttons after Tab, and the application button once its
# menu has closed again. Optional second argument: the build preset.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-shots}")
preset="${2:-default}"
program="build/$preset/bin/zembrot"
mkdir -p "$out"
if [ ! -x "$program" ]; then
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --target zembrot
fi

xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 800x700x24 -noreset" bash -c '
    set -u
    program=$1 out=$2
    # Started one at a time and ended by its own identifier.
    start() {
        "$program" 2>>"$out/program.log" &
        pid=$!
        for _ in $(seq 100); do
            wid=$(xdotool search --onlyvisible --name "^Zembrot$" 2>/dev/null | head -n1)
            [ -n "$wid" ] && break
            sleep 0.1
        done
        xdotool windowfocus "$wid" 2>/dev/null || true
        sleep 1
    }
    stop() { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true; xdotool mousemove 790 690; }
    shot() { sleep 1; import -window root "$out/$1.png"; }

    start; shot window; stop

    # The application button sits at 7,4 (55 by 49) within the window.
    start; xdotool mousemove --window "$wid" 34 28 click 1; shot menu; stop

    # A hint waits for the pointer to rest over a control of the active window.
    hover() {
        xdotool mousemove --window "$wid" "$1" "$2"; sleep 0.3
        xdotool mousemove --window "$wid" $(($1 + 2)) $(($2 + 1)); sleep 2
    }
    start; hover 32 28; shot hint; stop
    start; hover 80 620; shot hint-status; stop

    start; xdotool key --window "$wid" alt; shot keytips; stop

    # A row chosen with the keyboard, then Tab to Kill and to Refresh List.
    start
    xdotool key --window "$wid" Down; sleep 0.3
    xdotool key --window "$wid" Tab; shot focus-kill
    xdotool key --window "$wid" Tab; shot focus-refresh
    stop

    # The menu opened with the pointer and closed with Escape, the pointer moved away.
    start
    xdotool mousemove --window "$wid" 34 28 click 1; sleep 0.5
    xdotool key Escape; xdotool mousemove --window "$wid" 300 400
    shot menu-closed
    stop
    start; xdotool key --window "$wid" alt; sleep 0.3; xdotool key --window "$wid" f; shot menu-keyboard; stop

    # The first tool bar'"'"'s caption band: 4+3 across, 53+3+69-9 down.
    start
    xdotool mousemove --window "$wid" 180 116 mousedown 1
    for y in 130 200 300 400 450; do xdotool mousemove --window "$wid" 240 "$y"; sleep 0.1; done
    xdotool mouseup 1
    shot floating
    stop
' shots "$program" "$out"
ls "$out"
