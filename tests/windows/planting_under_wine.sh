#!/usr/bin/env bash
# No library lying beside a program runs in it: the program is copied into a folder of
# its own, with a library planted under the name of each library the program names
# (tests/windows/marker.cpp, which leaves NAME.loaded beside itself when loaded), and
# started under Wine with those names loaded from the program's folder first,
# as Windows looks for them there (Wine by default takes its own first). KnownDLLs are
# planted too but set to Wine's own only: Windows never takes them from the folder, and
# Wine, which keeps no such list, would take one the program imports from there.
#
#   tests/windows/planting_under_wine.sh TEST_BIN_DIR [ZEMBROT_EXE]
#
# TEST_BIN_DIR holds zembrot-marker.dll and the two builds of the version.dll user
# (tests/windows/version_probe.cpp): the one that imports it as it starts must load the
# planted library, which shows the planting is seen; the delay-loaded one must not, and
# must get its answer from the system's library. Then ZEMBROT_EXE, the program as it
# ships, where given: its window must open, and no planted library load while it runs
# or as it closes.
#
# Runs on the X display and in the Wine prefix it is given (DISPLAY, WINEPREFIX), or on
# an Xvfb and in a prefix of its own. Ends only the processes it started, by their
# identifiers; every wait is bounded.
set -uo pipefail

die() { echo "planting_under_wine: $*" >&2; exit 2; }
[ "$#" -ge 1 ] && [ "$#" -le 2 ] || die "usage: $0 TEST_BIN_DIR [ZEMBROT_EXE]"
bin=$(cd "$1" 2>/dev/null && pwd) || die "no folder $1"
program=${2:-}
for file in zembrot-marker.dll zembrot-static-import.exe zembrot-delay-import.exe; do
    [ -f "$bin/$file" ] || die "no $file in $bin"
done
[ -z "$program" ] || [ -f "$program" ] || die "no $program"
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../wait_for.sh"
work=$(mktemp -d)
. "$here/wine_session.sh"
known=$(grep -v '^#' "$here/../../cmake/known-dlls.txt")
command -v strings >/dev/null || die "no strings: bash scripts/deps.sh binutils"

app=""
cleanup() {
    end_started "$app"
    wine_session_end
    rm -rf "$work"
}
trap cleanup EXIT


# plant PROGRAM: copies it into a new folder, and beside it the marker under every
# library name the program holds (imported, delay-loaded or loaded by name); sets
# folder to it, and the overrides: the program's folder first for every name that is no
# KnownDLL, Wine's own only for the KnownDLLs.
plant() {
    folder=$(mktemp -d "$work/folder.XXXX")
    cp "$1" "$folder/"
    local names name overrides="" known_names=""
    names=$( { strings -a "$1"; strings -a -el "$1"; } |
        grep -ioE '^[a-z0-9_.-]+\.dll$' | tr '[:upper:]' '[:lower:]' | sort -u |
        grep -v '^api-ms-win-')
    for name in $names; do
        cp "$bin/zembrot-marker.dll" "$folder/$name"
        if grep -qixF "$name" <<<"$known"; then
            known_names+="${known_names:+,}${name%.dll}"
        else
            overrides+="${overrides:+,}${name%.dll}"
        fi
    done
    planted=$(wc -w <<<"$names")
    # winedbg off: a program that calls into the marker crashes, and should just end.
    run_overrides="$WINEDLLOVERRIDES;winedbg.exe=d${overrides:+;$overrides=n,b}"
    run_overrides+="${known_names:+;$known_names=b}"
}
loaded() { (cd "$folder" && find . -iname '*.loaded' -printf '%f\n' | sed 's/\.loaded$//I'); }

# run PROGRAM: starts it in its planted folder and waits up to 60 s for its end.
run() {
    plant "$1"
    (cd "$folder" && WINEDLLOVERRIDES="$run_overrides" timeout 60 "$wine" "./${1##*/}") \
        >"$work/run.log" 2>&1
}

wine_display
wine_prefix

static_import_is_seen() {
    run "$bin/zembrot-static-import.exe"
    local found
    found=$(loaded)
    grep -qix version.dll <<<"$found" ||
        { echo "no planted version.dll loaded (loaded: ${found:-none})"; return 1; }
    echo "the planted version.dll loaded, of $planted planted"
}
counted "a program that imports version.dll as it starts loads the one beside it" \
    static_import_is_seen

delay_load_is_safe() {
    local status=0 found
    run "$bin/zembrot-delay-import.exe" || status=$?
    found=$(loaded)
    [ -z "$found" ] || { echo "planted libraries loaded: $found"; return 1; }
    [ "$status" -eq 0 ] || { echo "it ended with status $status: $(cat "$work/run.log")"; return 1; }
    echo "$planted planted, none loaded; the system's version.dll answered"
}
counted "the same program, version.dll delay-loaded, loads the system's" delay_load_is_safe

program_is_safe() {
    plant "$program"
    (cd "$folder" && WINEDLLOVERRIDES="$run_overrides" exec "$wine" "./${program##*/}") \
        >"$work/program.log" 2>&1 &
    app=$!
    if ! wait_for 600 shown Zembrot; then
        echo "no window titled Zembrot within 60 s; loaded: $(loaded | xargs)"
        return 1
    fi
    local wid found status=0
    wid=$(window_of Zembrot)
    xdotool windowfocus "$wid" key alt+F4 2>/dev/null
    wait_for 300 not_running "$app" || { echo "Alt+F4 did not end it within 30 s"; return 1; }
    wait "$app" || status=$?
    app=""
    found=$(loaded)
    local name callers by ours=""
    for name in $found; do
        # Who asked for it (the marker writes the modules on the stack as it loaded):
        # the program's own code, or the loader alone as the program starts, are the
        # program's doing; a system library that loads a library by name of its own
        # accord is the system's (Wine 10's user32 does so with uxtheme.dll as its window
        # support starts, from the program's folder first, before the program's first
        # line), said by name and not counted against the program.
        callers=$(find "$folder" -maxdepth 1 -iname "$name.loaded" -exec cat {} + | tr -d '\r')
        by=$(grep -vixE 'ntdll\.dll|kernelbase\.dll|kernel32\.dll' <<<"$callers" | head -n 1)
        if [ -z "$by" ] || grep -qixF "${program##*/}" <<<"$callers"; then
            ours+=" $name (asked for by: $(xargs <<<"$callers"))"
        else
            echo "skip: $name was loaded by the system's $by of its own accord, not by the program" >&2
        fi
    done
    [ -z "$ours" ] || { echo "planted libraries loaded:$ours"; return 1; }
    [ "$status" -eq 0 ] || { echo "it ended with status $status"; return 1; }
    echo "$planted planted, the window opened and closed, none loaded by the program"
}
[ -z "$program" ] ||
    counted "${program##*/} beside a library of each name it uses opens its window and loads none" \
        program_is_safe

echo "planting_under_wine: $passed passed, $failed failed"
exit $((failed > 0))
