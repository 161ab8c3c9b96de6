#!/usr/bin/env bash
# Runs test_font_dpi on an X server and session bus of its own, whose children draw the
# window there.
#
#   font_dpi_under_xvfb.sh <path of test_font_dpi>
set -euo pipefail
exec dbus-run-session -- xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1280x1024x24 -noreset" "$1"
