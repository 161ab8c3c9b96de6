#!/usr/bin/env bash
# The window's texts measured with the palettes the GTK platform theme hands the toolkit
# on an X server: Adwaita's dark variant, HighContrast and HighContrastInverse.
#
#   colours_under_gtk.sh <path of test_colours>
set -euo pipefail

test_colours=$1
here=$(cd "$(dirname "$0")" && pwd)
# Under the sanitizers: what GTK's libraries leave at exit is theirs.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/gtk-leaks.supp"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
plugin_dir=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || true)
if [ -n "$plugin_dir" ] && [ ! -e "$plugin_dir/platformthemes/libqgtk3.so" ]; then
    echo "FAIL: no GTK platform theme for Qt (qt6-gtk-platformtheme, scripts/deps.sh)" >&2
    exit 1
fi

# One X server for the three runs, side by side: each program waits up to five seconds at
# its end for threads GTK leaves running.
env -u QT_QPA_PLATFORM -u QT_STYLE_OVERRIDE QT_QPA_PLATFORMTHEME=gtk3 NO_AT_BRIDGE=1 \
    timeout 100 xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    themes=(Adwaita:dark HighContrast HighContrastInverse)
    runs=()
    for theme in "${themes[@]}"; do
        dark=0
        [ "$theme" = Adwaita:dark ] && dark=1
        GTK_THEME=$theme ZEMBROT_EXPECT_DARK=$dark timeout 30 "$1" desktopThemeReads \
            > "$2/$theme.log" 2>&1 &
        runs+=($!)
    done
    status=0
    for i in "${!themes[@]}"; do
        echo "== GTK_THEME=${themes[$i]}"
        if wait "${runs[$i]}"; then
            grep Totals "$2/${themes[$i]}.log"
        else
            cat "$2/${themes[$i]}.log"
            echo "FAIL: a text below 4.5:1 with GTK_THEME=${themes[$i]}" >&2
            status=1
        fi
    done
    exit "$status"' colours "$test_colours" "$work"
