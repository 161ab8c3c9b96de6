#!/usr/bin/env bash
# The whole Windows program under 64-bit Wine, as a user meets it from the keyboard:
#
#   tests/windows/program_under_wine.sh BIN_DIR
#
# BIN_DIR holds zembrot.exe (with its Qt DLLs and plugins), zembrot-sleeper.exe,
# zembrot-watch-child.exe and zembrot-window-probe.exe. The watcher starts a copy of the sleeper under a name of
# letters that no other process's name begins with, so that typing it can select no
# other row however the keys are spaced, and reports how the child ended. The program's
# window must appear at 552x630; typing the child's name must select its row (seen as a
# highlight band in a picture of the list, as there is no accessibility bus under Wine);
# Tab and Enter press Kill, which must end the child with exit code 0; after the refresh
# typing the name must select nothing, while typing the program's own name still
# selects a row; the window must carry a system menu and a minimise box, no caption, and
# minimise and restore as the taskbar asks (WM_SYSCOMMAND), and Alt+Space must open its
# system menu, whose Minimize (N) minimises it; Alt+F4 must end the program with status 0.
#
# Runs on the X display and in the Wine prefix it is given (DISPLAY, WINEPREFIX, with
# the prefix's wineserver left as it is), or on an Xvfb and in a prefix of its own. Ends
# only the processes it started, by their identifiers; every wait is bounded.
set -uo pipefail

die() { echo "program_under_wine: $*" >&2; exit 2; }
[ "$#" -eq 1 ] || die "usage: $0 BIN_DIR"
bin=$(cd "$1" 2>/dev/null && pwd) || die "no folder $1"
for file in zembrot.exe zembrot-sleeper.exe zembrot-watch-child.exe zembrot-window-probe.exe; do
    [ -f "$bin/$file" ] || die "no $file in $bin"
done
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../wait_for.sh"
work=$(mktemp -d)
. "$here/wine_session.sh"
for tool in xdotool import od awk; do
    command -v "$tool" >/dev/null || die "no $tool: bash scripts/deps.sh xdotool imagemagick"
done

watcher=""
app=""
child_pid=""

# A Windows path for a file of this machine (Wine maps drive Z: to /).
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

cleanup() {
    end_started "$app"
    # The watcher holds its child's handle, so the child's identifier is still its own:
    # end it through Windows, and the watcher reports and ends.
    if [ -n "$watcher" ] && [ -n "$child_pid" ] && ! has_ended; then
        timeout 30 "$wine" taskkill /F /PID "$child_pid" >/dev/null 2>&1
        within 10 has_ended
    fi
    end_started "$watcher"
    wine_session_end
    rm -rf "$work"
}
trap cleanup EXIT

# step <what> <command...>: the command says why when it fails, and what it saw when it
# passes. Each step needs the ones before it, so the first failure ends the run. It runs
# in this shell, so that the processes it starts are known to the cleanup. A failure
# shows what the program wrote.
step() {
    counted "$@" && return 0
    program_wrote
    finish
}
finish() {
    echo "program_under_wine: $passed passed, $failed failed"
    exit $((failed > 0))
}

wine_display
wine_prefix

# --- The list's picture ---------------------------------------------------------------
# The list control stands at 20,195 in the window (the working panel at 0,133, the list
# at 20,62 in it), 238x402. Looked at: its inside, clear of the frame and of a vertical
# scroll bar, where every row spans the whole width.
list_x=24
list_y=199
list_w=210
list_h=394
window_x=0
window_y=0

# The highlight band of the selected row: prints its first and last pixel lines in the
# list, or fails when no row is highlighted. The band is one colour other than the
# list's background (its commonest colour) covering at least half of each pixel line
# over a row's height (13 pixels; 8 suffice), its text taking the rest; a line of text
# on the background has no colour of its own covering half of it.
highlight() {
    import -window root -crop "${list_w}x${list_h}+$((window_x + list_x))+$((window_y + list_y))" \
        +repage -depth 8 "rgb:$work/list.rgb" 2>/dev/null || return 1
    od -An -v -tu1 -w$((list_w * 3)) "$work/list.rgb" | awk -v width="$list_w" '
        {
            for (i = 1; i <= NF; i += 3) {
                c = $i "," $(i + 1) "," $(i + 2)
                pixel[NR, (i + 2) / 3] = c
                count[c]++
            }
            lines = NR
        }
        END {
            for (c in count)
                if (count[c] > most) { most = count[c]; background = c }
            run = 0
            for (y = 1; y <= lines; y++) {
                split("", here)
                top = 0
                for (x = 1; x <= width; x++) {
                    c = pixel[y, x]
                    if (c != background && ++here[c] > top) { top = here[c]; colour = c }
                }
                if (top >= width / 2)
                    run = run && colour == band ? run + 1 : 1
                else
                    run = 0
                band = colour
                if (run == 8)
                    first = y - 7
                if (run >= 8)
                    last = y
                else if (first)
                    break
            }
            if (!first)
                exit 1
            print first - 1, last - 1
        }'
}

# --- The child ------------------------------------------------------------------------
has_started() { grep -q '^started ' "$work/report" 2>/dev/null; }
has_ended() { grep -q '^ended ' "$work/report" 2>/dev/null; }
child_started() {
    "$wine" "$bin/zembrot-watch-child.exe" "$(windows_path "$bin/zembrot-sleeper.exe")" \
        "$(windows_path "$work/report")" 120 >"$work/watcher.log" 2>&1 &
    watcher=$!
    within 60 has_started || { echo "no report within 60 s"; cat "$work/watcher.log"; return 1; }
    read -r _ child_pid name < <(grep '^started ' "$work/report")
    [[ "$name" =~ ^[a-z]{12}\.exe$ ]] || { echo "a child named \"$name\""; return 1; }
    echo "$name, process $child_pid"
}
step "the watcher starts a child of a name of its own" child_started
stem=${name%.exe}

# --- The window -----------------------------------------------------------------------
window_appears() {
    "$wine" "$bin/zembrot.exe" >"$work/program.log" 2>&1 &
    app=$!
    within 60 shown Zembrot || { echo "no window titled Zembrot within 60 s"; return 1; }
    wid=$(window_of Zembrot)
    local geometry
    geometry=$(xdotool getwindowgeometry "$wid")
    [[ "$geometry" =~ Position:\ ([0-9]+),([0-9]+).*Geometry:\ ([0-9]+x[0-9]+) ]] ||
        { echo "no geometry: $geometry"; return 1; }
    window_x=${BASH_REMATCH[1]}
    window_y=${BASH_REMATCH[2]}
    [ "${BASH_REMATCH[3]}" = 552x630 ] || { echo "the window is ${BASH_REMATCH[3]}"; return 1; }
}
step "the program's window appears, 552x630" window_appears

# The window is shown with its list filled, and nothing selected.
opens_unselected() {
    xdotool windowfocus "$wid"
    within 10 focused || { echo "the window did not take the focus"; return 1; }
    local band
    if band=$(highlight); then
        echo "a row is highlighted at lines $band of the list"
        return 1
    fi
}
step "the window takes the focus with no row selected" opens_unselected

# How long typed keys took to show, here: the wait for a highlight that must not come
# after the kill is five times as long, and at least 3 s.
typing_ms=0
now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }
typing_selects_child() {
    local typed band
    xdotool type --delay 40 "$stem"
    typed=$(now_ms)
    within 10 highlight >/dev/null ||
        { echo "no row highlighted 10 s after typing $stem"; return 1; }
    typing_ms=$(($(now_ms) - typed))
    band=$(highlight)
    echo "highlighted at lines $band, $typing_ms ms after the last key"
}
step "typing the child's name selects its row" typing_selects_child

kill_ends_child() {
    xdotool key Tab Return
    within 30 has_ended || { echo "the watcher saw the child running 30 s after Kill"; return 1; }
    local code
    code=$(sed -n 's/^ended //p' "$work/report")
    [ "$code" = 0 ] ||
        { echo "the child ended with exit code $code, not 0 (Kill ends with 0)"; return 1; }
    within 10 not_running "$watcher" ||
        { echo "the watcher still runs 10 s after its child ended"; return 1; }
    local status=0
    wait "$watcher" || status=$?
    watcher=""
    [ "$status" -eq 0 ] || { echo "the watcher ended with status $status"; return 1; }
    kill -0 "$app" 2>/dev/null || { echo "the program ended with its victim"; return 1; }
}
step "Tab and Enter press Kill, which ends the child with exit code 0" kill_ends_child

# Back to the list (Shift+Tab from Kill), then the same typing as before the kill.
row_gone() {
    xdotool key shift+Tab
    xdotool type --delay 40 "$stem"
    local quiet_ms=$((typing_ms * 5 > 3000 ? typing_ms * 5 : 3000))
    local until=$(($(now_ms) + quiet_ms))
    while [ "$(now_ms)" -lt "$until" ]; do
        if highlight >"$work/band"; then
            echo "typing $stem highlights lines $(cat "$work/band") of the refreshed list"
            return 1
        fi
        sleep 0.1
    done
    # The same keys reach the list: the program's own row can still be selected.
    xdotool type --delay 40 zembrot
    within 10 highlight >/dev/null ||
        { echo "typing zembrot selects nothing either: the keys do not reach the list"; return 1; }
    echo "nothing highlighted for $quiet_ms ms; zembrot's row highlighted"
}
step "after the refresh the child's row is gone" row_gone

# --- The taskbar and the system menu ----------------------------------------------------
probe() { "$wine" "$bin/zembrot-window-probe.exe" "$@" 2>&1 | tr -d '\r'; return "${PIPESTATUS[0]}"; }
step "the window has a system menu and a minimise box, and no caption or frame" probe style
step "the taskbar's WM_SYSCOMMAND minimises and restores it" probe minimise
system_menu_minimises() {
    xdotool windowfocus "$wid"
    within 5 focused || { echo "the window did not take the focus"; return 1; }
    xdotool key alt+space
    probe menu || return 1
    xdotool key n
    probe restore
}
step "Alt+Space opens the system menu, whose Minimize (N) minimises it" system_menu_minimises

step "Alt+F4 ends the program with status 0" closes_with_status_0
finish
