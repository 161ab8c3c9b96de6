#!/usr/bin/env bash
# Takes a screenshot of Zembrot's window on a virtual X server (800x700) and writes it
# to the given file (default: shot.png). Optional second argument: the build preset.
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
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "^Zembrot$" >/dev/null 2>&1 && break
        sleep 0.1
    done
    sleep 1
    import -window root "$2"
    kill "$pid"
    wait "$pid" || true
' screenshot "$program" "$out"
echo "$out"
