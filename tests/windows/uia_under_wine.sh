#!/usr/bin/env bash
# The Windows program as a Windows screen reader reads it, under 64-bit Wine: its UI
# Automation tree, read from another process by zembrot-uia-reader.exe (uia_reader.cpp)
# and checked control by control:
#
#   tests/windows/uia_under_wine.sh BIN_DIR
#
# BIN_DIR holds zembrot.exe and zembrot-uia-reader.exe. The reader reads the window as it
# opens (the list focused, Kill disabled, the details and the status panel empty); then
# "zembrot", typed into the window, selects the program's own row (Kill enabled, the row
# focused, the details showing its fields with its process ID, the status panel its
# name); then Tab takes the focus to Kill. What Wine's UI Automation cannot answer the
# reader skips, naming the call. Alt+F4 must then end the program with status 0.
#
# Wine's UI Automation before Wine 10 hangs as soon as a client navigates into the
# window: under an older Wine the test is skipped (exit status 77).
#
# Runs on the X display and in the Wine prefix it is given (DISPLAY, WINEPREFIX, with
# the prefix's wineserver left as it is), or on an Xvfb and in a prefix of its own. Ends
# only the processes it started, by their identifiers; every wait is bounded.
set -uo pipefail

die() { echo "uia_under_wine: $*" >&2; exit 2; }
[ "$#" -eq 1 ] || die "usage: $0 BIN_DIR"
bin=$(cd "$1" 2>/dev/null && pwd) || die "no folder $1"
for file in zembrot.exe zembrot-uia-reader.exe; do
    [ -f "$bin/$file" ] || die "no $file in $bin"
done
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../wait_for.sh"
work=$(mktemp -d)
. "$here/wine_session.sh"
command -v xdotool >/dev/null || die "no xdotool: bash scripts/deps.sh xdotool"

version=$("$wine" --version 2>/dev/null)
if ! [[ "$version" =~ ^wine-([0-9]+) ]] || [ "${BASH_REMATCH[1]}" -lt 10 ]; then
    echo "uia_under_wine: skipped under ${version:-this Wine}: before Wine 10, UI Automation" \
        "hangs as soon as a client navigates into a window"
    rm -rf "$work"
    exit 77
fi

app=""
reader=""
# The reader's tree and rows go to the run's output as they come (a step's own output is
# its one-line summary).
exec 3>&1

cleanup() {
    end_started "$reader"
    end_started "$app"
    wine_session_end
    rm -rf "$work"
}
trap cleanup EXIT

# step <what> <command...>: as in program_under_wine.sh; the first failure ends the run.
step() { counted "$@" || finish; }
finish() {
    echo "uia_under_wine: $passed passed, $failed failed ($version, ${SECONDS} s)"
    exit $((failed > 0))
}

wine_display
wine_prefix

window_appears() {
    "$wine" "$bin/zembrot.exe" >"$work/program.log" 2>&1 &
    app=$!
    within 60 shown Zembrot || { echo "no window titled Zembrot within 60 s"; return 1; }
    wid=$(window_of Zembrot)
}
step "the program's window appears" window_appears

takes_focus() {
    xdotool windowfocus "$wid"
    within 10 focused || { echo "the window did not take the focus"; return 1; }
}
step "the window takes the focus" takes_focus

# read_tree <stage>: the reader's checks at that stage, its tree and rows shown as they
# come. Its calls are bounded by its own watch (20 s each); the whole read by 240 s.
read_tree() {
    local status=0
    timeout -k 10 240 "$wine" "$bin/zembrot-uia-reader.exe" "$1" >"$work/$1.log" 2>&1 &
    reader=$!
    wait "$reader" || status=$?
    reader=""
    # Wine's own notes (an unimplemented function's, say) are the reader's to explain.
    sed 's/^/    /' "$work/$1.log" >&3
    case "$status" in
        0) grep -c '^skip: ' "$work/$1.log" | sed 's/$/ rows skipped, which Wine cannot answer/' ;;
        1) echo "rows failed: $(grep -c '^FAIL: ' "$work/$1.log")"; return 1 ;;
        3) echo "$(grep '^HUNG: ' "$work/$1.log")"; return 1 ;;
        124 | 137) echo "the reader did not end within 240 s"; return 1 ;;
        *) echo "the reader could not read the window (status $status)"; return 1 ;;
    esac
}
step "as the window opens, the tree reads as the table says" read_tree opened

select_own_row() {
    xdotool type --delay 40 zembrot
    read_tree selected
}
step "typing zembrot selects its row: Kill enabled, the row focused, the details filled" \
    select_own_row

tab_to_kill() {
    xdotool key Tab
    read_tree tabbed
}
step "Tab takes the focus to Kill Process" tab_to_kill

step "Alt+F4 ends the program with status 0 after the reads" closes_with_status_0
finish
