#!/usr/bin/env bash
# Runs the window's test programs under the sanitizers again and again, to catch a report
# that comes only now and then (a leak found at exit, say):
#
#   scripts/asan-repeat.sh [RUNS] [BUSY_LOOPS]      default: 50 runs, no busy loops
#
# Builds the asan preset, then runs each program RUNS times with the preset's sanitizer
# options and whole allocation stacks, beside BUSY_LOOPS shell loops that hold the
# processor. A failing run's output is kept in build/asan/repeat/; the others are
# dropped. Prints each program's failures and exits non-zero when any run failed.
# The loops are this script's own children (scripts/busy-loops.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-50}"
loops="${2:-0}"
programs=(test_window test_layout test_ribbon test_access test_texts test_window_reliability)

bash scripts/deps.sh
cmake --preset asan >/dev/null
cmake --build --preset asan -j2 --target "${programs[@]}"
out=build/asan/repeat
rm -rf "$out"
mkdir -p "$out"

. scripts/busy-loops.sh
startBusyLoops "$loops"

# The asan preset's test environment, with every frame of an allocation kept, and the
# tests' own offscreen screen (tests/CMakeLists.txt).
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0:fast_unwind_on_malloc=0:malloc_context_size=64"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" QTEST_DISABLE_STACK_DUMP=1
export QT_QPA_PLATFORM="offscreen:configfile=$PWD/tests/data/offscreen-screen.json"
declare -A failures
start=$(date +%s)
for ((run = 1; run <= runs; ++run)); do
    for program in "${programs[@]}"; do
        log="$out/$program.$run.log"
        if timeout 600 "build/asan/bin/$program" >"$log" 2>&1; then
            rm -f "$log"
        else
            failures[$program]=$((${failures[$program]:-0} + 1))
            echo "asan-repeat: $program failed in run $run: $log"
        fi
    done
done
seconds=$(($(date +%s) - start))

status=0
echo "asan-repeat: $runs runs beside $loops busy loop(s), $((seconds / 60))m$(printf '%02d' $((seconds % 60)))s:"
for program in "${programs[@]}"; do
    echo "  $program: ${failures[$program]:-0} of $runs failed"
    [ "${failures[$program]:-0}" -eq 0 ] || status=1
done
exit "$status"
