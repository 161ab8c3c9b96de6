#!/usr/bin/env bash
# Takes a picture of Zembrot's window, as it opens on a virtual X server (800x700), and
# writes it to the given file (default: shot.png). Optional second argument: the build
# preset. The README's picture (docs/window.png) is taken with it.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-shot.png}")
preset="${2:-default}"
program="build/$preset/bin/zembrot"
if [ ! -x "$program" ]; then
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --target zembrot
fi

xvfb-run -a -s "-screen 0 800x700x24 -noreset" bash -c '
    "$1" &
    pid=$!
    # Bounded wait for the window to be mapped, then for it to settle.
    wid=""
    for _ in $(seq 100); do
        wid=$(xdotool search --onlyvisible --name "^Zembrot$" 2>/dev/null | head -n 1) && [ -n "$wid" ] && break
        sleep 0.1
    done
    sleep 1
    import -window "${wid:-root}" "$2"
    kill "$pid"
    wait "$pid" || true
' screenshot "$program" "$out"
echo "$out"
