#!/usr/bin/env bash
# The Windows program in Windows' High Contrast Black colours, measured on a picture of
# its window under 64-bit Wine:
#
#   tests/windows/contrast_under_wine.sh BIN_DIR
#
# Wine cannot set the high-contrast flag (its SPI_SETHIGHCONTRAST fails), so the scheme's
# system colours are set where Wine reads them as a program starts, HKCU\Control
# Panel\Colors, in a prefix of this run's own (the other tests keep their colours). Wine
# keeps a running program's system colours as they were at its start (SetSysColors and
# its WM_SYSCOLORCHANGE reach only programs started after it), so a change while the
# window runs is tested in process (test_colours). With a row selected from the keyboard,
# the texts of the details values, of the status bar, of the first tool bar's caption and
# of the window's title must read at 4.5:1 or better against the colour most of their
# place shows (the ratio of the WCAG, from relative luminance).
#
# ZEMBROT_CONTRAST_SHOT=file.png keeps the picture of the window, for a person to look at.
#
# Runs on the caller's X display or an Xvfb of its own. Ends only the processes it
# started, by their identifiers; every wait is bounded.
set -uo pipefail

die() { echo "contrast_under_wine: $*" >&2; exit 2; }
[ "$#" -eq 1 ] || die "usage: $0 BIN_DIR"
bin=$(cd "$1" 2>/dev/null && pwd) || die "no folder $1"
[ -f "$bin/zembrot.exe" ] || die "no zembrot.exe in $bin"
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../wait_for.sh"
work=$(mktemp -d)
. "$here/wine_session.sh"
for tool in xdotool import od awk; do
    command -v "$tool" >/dev/null || die "no $tool: bash scripts/deps.sh xdotool imagemagick"
done

app=""
cleanup() {
    end_started "$app"
    wine_session_end
    rm -rf "$work"
}
trap cleanup EXIT

step() {
    counted "$@" && return 0
    program_wrote
    finish
}
finish() {
    echo "contrast_under_wine: $passed passed, $failed failed"
    exit $((failed > 0))
}

wine_display
unset WINEPREFIX
wine_prefix "$work/prefix"

# Windows' High Contrast Black scheme, as its theme file gives the system colours.
high_contrast_black=(
    ActiveBorder "0 0 0" ActiveTitle "0 0 0" AppWorkspace "0 0 0" Background "0 0 0"
    ButtonAlternateFace "0 0 0" ButtonDkShadow "255 255 255" ButtonFace "0 0 0"
    ButtonHilight "255 255 255" ButtonLight "255 255 255" ButtonShadow "255 255 255"
    ButtonText "255 255 255" GradientActiveTitle "0 0 0" GradientInactiveTitle "0 0 0"
    GrayText "63 242 63" Hilight "26 235 255" HilightText "0 0 0"
    HotTrackingColor "255 255 0" InactiveBorder "0 0 0" InactiveTitle "0 0 0"
    InactiveTitleText "255 255 255" InfoText "255 255 255" InfoWindow "0 0 0" Menu "0 0 0"
    MenuBar "0 0 0" MenuHilight "26 235 255" MenuText "255 255 255" Scrollbar "0 0 0"
    TitleText "255 255 255" Window "0 0 0" WindowFrame "255 255 255"
    WindowText "255 255 255"
)
# Wine's own visual style, active in a new prefix, puts its colours over the system's
# while the wineserver runs (in a key that lasts as long as it does): the style goes off,
# and once the colours are set the wineserver starts again, as at a new login.
style_off() {
    timeout 60 "$wine" reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\ThemeManager' \
        /v ThemeActive /t REG_SZ /d 0 /f >/dev/null 2>&1 || { echo "the style stays on"; return 1; }
}
server_again() {
    "$wineserver" -k 2>/dev/null
    timeout 60 "$wineserver" -w 2>/dev/null
    "$wineserver" -p
}
colours_set() {
    local i
    for ((i = 0; i < ${#high_contrast_black[@]}; i += 2)); do
        timeout 60 "$wine" reg add 'HKCU\Control Panel\Colors' /v "${high_contrast_black[i]}" \
            /t REG_SZ /d "${high_contrast_black[i + 1]}" /f >/dev/null 2>&1 ||
            { echo "reg add ${high_contrast_black[i]} failed"; return 1; }
    done
    server_again
    echo "$((${#high_contrast_black[@]} / 2)) system colours"
}

window_appears() {
    "$wine" "$bin/zembrot.exe" >"$work/program.log" 2>&1 &
    app=$!
    wait_for 600 shown Zembrot || { echo "no window titled Zembrot within 60 s"; return 1; }
    wid=$(window_of Zembrot)
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    window_x=$X
    window_y=$Y
    echo "at $X,$Y"
    [ "${WIDTH}x$HEIGHT" = 552x630 ] || { echo "the window is ${WIDTH}x$HEIGHT"; return 1; }
}

# contrast <x> <y> <w> <h>: the contrast of the text in that place of the window, from a
# picture of the screen: the commonest colour is the background, the pixel that stands
# out most from it the text. Prints "RATIO text #rrggbb on #rrggbb".
contrast() {
    import -window root -crop "${3}x${4}+$((window_x + $1))+$((window_y + $2))" +repage \
        -depth 8 "rgb:$work/place.rgb" 2>/dev/null || return 1
    od -An -v -tu1 -w3 "$work/place.rgb" | awk '
        function linear(c) {
            c /= 255
            return c <= 0.04045 ? c / 12.92 : exp(2.4 * log((c + 0.055) / 1.055))
        }
        function luminance(r, g, b) {
            return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b)
        }
        NF == 3 { count[$1 " " $2 " " $3]++ }
        END {
            for (c in count)
                if (count[c] > most) { most = count[c]; background = c }
            split(background, b, " ")
            lb = luminance(b[1], b[2], b[3])
            best = 1
            text = background
            for (c in count) {
                split(c, t, " ")
                lt = luminance(t[1], t[2], t[3])
                ratio = (lt > lb ? lt + 0.05 : lb + 0.05) / (lt > lb ? lb + 0.05 : lt + 0.05)
                if (ratio > best) { best = ratio; text = c }
            }
            split(text, t, " ")
            printf "%.2f text #%02x%02x%02x on #%02x%02x%02x\n", best, t[1], t[2], t[3], b[1], b[2], b[3]
        }'
}
# Whether the place shows more than one colour: some text, however faint.
has_text() {
    local measured
    measured=$(contrast "$@") && awk -v r="${measured%% *}" 'BEGIN { exit !(r > 1.05) }'
}

# The list has the focus at start: Down selects its first row, whose values then show.
# TheProcID stands at 438,289 in the window (the working panel at 0,133, the details box
# at 304,62 in it, the value at 134,94 in that), 73x13.
row_selected() {
    xdotool windowfocus "$wid"
    xdotool key Down
    wait_for 100 has_text 438 289 73 13 ||
        { echo "no value shown 10 s after Down: $(contrast 438 289 73 13)"; return 1; }
}

# readable <what> <x> <y> <w> <h>: the text there reads at 4.5:1 or better.
readable() {
    local what=$1 measured
    shift
    measured=$(contrast "$@") || { echo "no picture of $what"; return 1; }
    echo "$what: ${measured%% *}:1, ${measured#* }"
    awk -v r="${measured%% *}" 'BEGIN { exit !(r >= 4.5) }'
}
# The places measured: the details values TheProcID and TheThreads (the working panel at
# 0,133, the details box at 304,62 in it, the values at 134,94 and 134,174 in that,
# 73x13); the status bar's first panel, clear of its separator lines; the first tool
# bar's caption band (the page at 4,53, the tool bar at 3,3 in it, the band 16 pixels
# high along its bottom); the title in the caption line.
step "Wine's visual style is off" style_off
step "the High Contrast Black colours are set" colours_set
step "the program's window appears, 552x630" window_appears
step "Down selects a row and its values show" row_selected
step "the details values read" readable "TheProcID" 438 289 73 13
step "the thread count reads" readable "TheThreads" 438 369 73 13
step "the status bar reads" readable "the status bar's version" 0 612 148 18
step "the tool bar's caption reads" readable "the tool bar caption" 8 108 346 16
step "the window's title reads" readable "the title" 252 3 100 22
if [ -n "${ZEMBROT_CONTRAST_SHOT:-}" ]; then
    import -window root -crop "552x630+$window_x+$window_y" +repage "$ZEMBROT_CONTRAST_SHOT"
fi
finish
