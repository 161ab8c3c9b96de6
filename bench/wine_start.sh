#!/usr/bin/env bash
# The Windows program's start under 64-bit Wine on an X server, against the toolkit's
# floor built with the same Qt for Windows (zembrot-floor-window.exe: a bare list of one
# row per process in a window of the same size):
#
#   bench/wine_start.sh BIN_DIR [RUNS]
#
# BIN_DIR is the Windows build's bin folder (build/windows-x86_64/bin). The two programs
# start in turn, RUNS times each (15), after one unmeasured start of each, in one prefix
# whose wineserver runs throughout, so that neither pays for the server's start. A start
# is timed from the exec of wine64 to the X server's MapNotify for the program's window
# (each program shows its window once its list is filled), as an xev on the root window
# reports it; then the window is closed with Alt+F4 and the program waited for. Prints
# each start, the medians and the ratio zembrot/floor.
#
# Uses the X display and Wine prefix it is given (DISPLAY, WINEPREFIX, whose wineserver
# is left as it is), or an Xvfb and a prefix of its own. Ends only what it started.
set -uo pipefail

die() { echo "wine_start: $*" >&2; exit 2; }
[ "$#" -ge 1 ] && [ "$#" -le 2 ] || die "usage: $0 BIN_DIR [RUNS]"
bin=$(cd "$1" 2>/dev/null && pwd) || die "no folder $1"
runs=${2:-15}
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || die "RUNS must be a positive number"
for file in zembrot.exe zembrot-floor-window.exe; do
    [ -f "$bin/$file" ] || die "no $file in $bin"
done
. "$(dirname "$0")/../tests/wait_for.sh"
work=$(mktemp -d)
. "$(dirname "$0")/../tests/windows/wine_session.sh"
for tool in xev xdotool; do
    command -v "$tool" >/dev/null || die "no $tool (Debian packages x11-utils, xdotool)"
done

xev=""
stamper=""
program=""

cleanup() {
    end_started "$program"
    # The stamper ends at the end of xev's output.
    end_started "$xev"
    end_started "$stamper"
    wine_session_end
    rm -rf "$work"
}
trap cleanup EXIT

wine_display
wine_prefix

# Every window mapped on the screen, one "<seconds since the epoch> <window>" a line,
# stamped as the event arrives: xev writes each event as it comes, and the second line
# of a MapNotify is the only one of its shape ("event ..., window ..., override").
mkfifo "$work/events"
xev -root -event substructure >"$work/events" 2>/dev/null &
xev=$!
while IFS= read -r line; do
    if [[ "$line" =~ ^\ +event\ 0x[0-9a-f]+,\ window\ (0x[0-9a-f]+),\ override ]]; then
        echo "$EPOCHREALTIME ${BASH_REMATCH[1]}"
    fi
done <"$work/events" >"$work/maps" &
stamper=$!

now() { echo "$EPOCHREALTIME"; }

# start <program file> <window title>: sets ms to the milliseconds from exec to the map
# of its window, then closes it and waits for it; fails, saying why, if either goes wrong.
ms=""
start() {
    local file=$1 title=$2 since lines id at wid="" status=0
    lines=$(wc -l <"$work/maps")
    since=$(now)
    "$wine" "$bin/$file" >"$work/program.log" 2>&1 &
    program=$!
    local deadline=$((${since%.*} + 60))
    while [ -z "$wid" ]; do
        if ! kill -0 "$program" 2>/dev/null; then
            echo "$file ended before its window \"$title\" was mapped:" >&2
            cat "$work/program.log" >&2
            return 1
        fi
        [ "$(date +%s)" -lt "$deadline" ] ||
            { echo "$file: no window \"$title\" mapped within 60 s" >&2; return 1; }
        sleep 0.05
        while read -r at id; do
            lines=$((lines + 1))
            if [ "$(xdotool getwindowname "$((id))" 2>/dev/null)" = "$title" ]; then
                wid=$id
                break
            fi
        done < <(tail -n +$((lines + 1)) "$work/maps")
    done
    ms=$(awk -v a="$since" -v b="$at" 'BEGIN { printf "%.1f", (b - a) * 1000 }')
    xdotool windowfocus "$((wid))" 2>/dev/null
    focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$((wid))" ]; }
    wait_for 50 focused
    xdotool key alt+F4
    ended() { ! kill -0 "$program" 2>/dev/null; }
    wait_for 300 ended || { echo "$file did not end within 30 s of Alt+F4" >&2; return 1; }
    wait "$program" || status=$?
    program=""
    [ "$status" -eq 0 ] || { echo "$file ended with status $status" >&2; return 1; }
}

median() {
    sort -n | awk '{ v[NR] = $1 }
        END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "start under Wine: exec to the window mapped with its list filled, ms" \
    "($runs runs each, alternating)"
start zembrot.exe Zembrot || exit 1
start zembrot-floor-window.exe zembrot-floor-window || exit 1
printf '%4s %10s %10s\n' run zembrot floor
: >"$work/zembrot"
: >"$work/floor"
for run in $(seq "$runs"); do
    # The first of each pair alternates, so that neither always follows the other.
    for which in $((run % 2)) $((1 - run % 2)); do
        if ((which)); then
            start zembrot.exe Zembrot || exit 1
            z=$ms
        else
            start zembrot-floor-window.exe zembrot-floor-window || exit 1
            f=$ms
        fi
    done
    echo "$z" >>"$work/zembrot"
    echo "$f" >>"$work/floor"
    printf '%4s %10s %10s\n' "$run" "$z" "$f"
done
zm=$(median <"$work/zembrot")
fm=$(median <"$work/floor")
printf 'median %s ms zembrot, %s ms floor; zembrot/floor %s (target at most 1.3)\n' "$zm" "$fm" \
    "$(awk -v z="$zm" -v f="$fm" 'BEGIN { printf "%.2f", z / f }')"
