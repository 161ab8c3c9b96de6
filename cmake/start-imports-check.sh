#!/usr/bin/env bash
# The step after a delay-loaded program's link (cmake/DelayLoad.cmake): the link fails
# when the program imports, as Windows starts it, a library that is no KnownDLL
# (KNOWN, cmake/known-dlls.txt), since Windows would look for that library in the
# program's own folder first, where a planted one would run in its place.
#
#   start-imports-check.sh OBJDUMP KNOWN PROGRAM LIST
#
# The libraries the program imports are written to LIST. A program that fails is
# removed, so that no later build or install takes it as built.
set -euo pipefail
[ "$#" -eq 4 ] || { echo "usage: $0 OBJDUMP KNOWN PROGRAM LIST" >&2; exit 2; }
objdump=$1 known=$2 program=$3 list=$4
declare -A trusted=()
while read -r name _; do
    trusted[${name,,}]=1
done < <(grep -v '^#' "$known")

imports=$("$objdump" -p "$program" | sed -n 's/^\s*DLL Name: //p')
printf "%s\n" $imports >"$list"
for dll in $imports; do
    # api-ms-win-* are names of sets of the system's own functions, not files.
    if [[ "${dll,,}" != api-ms-win-* && -z "${trusted[${dll,,}]:-}" ]]; then
        echo "$program imports $dll as Windows starts it, which is no KnownDLL: a" \
            "$dll beside the program would be loaded in its place (delay-load it:" \
            "cmake/DelayLoad.cmake)" >&2
        rm -f "$program"
        exit 1
    fi
done
