#!/usr/bin/env bash
# Wine's loader hands a program the arguments and the environment it was given, as they
# are, and exits with the program's exit code; so does the 32-bit one where it runs under
# qemu-i386 (tests/windows/emulate_wine32.sh):
#
#   tests/windows/loader_passes_through.sh SHOW_ARGS_EXE EMULATOR...
#
# EMULATOR is the build's command for its programs (its CMAKE_CROSSCOMPILING_EMULATOR).
set -uo pipefail
[ "$#" -ge 2 ] || { echo "usage: $0 SHOW_ARGS_EXE EMULATOR..." >&2; exit 2; }
program=$1
shift
out=$(mktemp)
trap 'rm -f "$out"' EXIT

# What a shell between the caller and the loader could change: spaces, an empty
# argument, quotes, a backslash, a pattern, a variable, and options of its own.
args=(42 "two  words" "" 'say "hi"' 'back\slash' '*' '$HOME' -0 --version)
ZEMBROT_PASSED='a  b=c;"d" *' "$@" "$program" "${args[@]}" >"$out"
status=$?
expected=$(printf '[%s]\n' "${args[@]}"; printf 'env [%s]\n' 'a  b=c;"d" *')
said=$(tr -d '\r' <"$out")
failed=0
if [ "$said" != "$expected" ]; then
    echo "the program was handed other arguments or environment:" >&2
    diff <(echo "$expected") <(echo "$said") >&2
    failed=1
fi
if [ "$status" != 42 ]; then
    echo "exit status $status, not the program's 42" >&2
    failed=1
fi
[ "$failed" = 0 ] && echo "arguments, environment and exit code passed through"
exit "$failed"
