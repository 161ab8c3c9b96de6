#!/usr/bin/env bash
# The whole program as a screen reader user meets it: on its own X server, session bus
# and accessibility bus, screen_reader.py reads the window by role, selects a child of
# this script through the accessibility interface and reads its values, tabs through
# the ribbon, and presses Close with Enter, which must end the program with status 0.
#
#   screen_reader_under_xvfb.sh <path of zembrot>
set -euo pipefail

. "$(dirname "$0")/program_with_child.sh"

/usr/bin/python3 "$here/screen_reader.py" "$child" "$name" || fail "read as a screen reader would"
ends_well "Enter on Close"
echo "PASS: read by role, values read as text, Tab order drawn, Enter on Close ended the program"
