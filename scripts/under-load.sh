#!/usr/bin/env bash
# Runs the suite (scripts/test.sh, with its optional preset argument: asan, say) RUNS
# times (default 2) while BUSY_LOOPS shell loops (default: one per core) hold the
# processor, and prints for each run its tests, failures and wall time. A test that
# passes on a quiet machine and fails here waits for something it should have polled
# for. Exits non-zero when any run failed. Each run's output is kept in
# build/under-load/.
#
# The loops are this script's own children (scripts/busy-loops.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
runs="${RUNS:-2}"
loops="${BUSY_LOOPS:-$(nproc)}"
logs=build/under-load
mkdir -p "$logs"

. scripts/busy-loops.sh
startBusyLoops "$loops"
echo "under-load: $runs run(s) of the $preset suite beside $loops busy loop(s) (${busy[*]})"

failedRuns=0
summary=()
for ((run = 1; run <= runs; ++run)); do
    log="$logs/$preset-$run.log"
    start=$(date +%s)
    status=0
    bash scripts/test.sh "$preset" 2>&1 | tee "$log" || status=$?
    seconds=$(($(date +%s) - start))
    # ctest's closing line: "97% tests passed, 2 tests failed out of 60".
    tally=$(grep -Eo '[0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1 || true)
    if [ -n "$tally" ]; then
        read -r failures _ _ _ _ tests <<<"$tally"
    else
        failures="?" tests="?" # no test ran: the build or a step before it failed
    fi
    line="run $run: $tests tests, $failures failures, $((seconds / 60))m$(printf '%02d' $((seconds % 60)))s wall"
    if [ "$status" -ne 0 ]; then
        failedRuns=$((failedRuns + 1))
        line+=", exit status $status"
        failedTests=$(sed -n '/The following tests FAILED:/,$p' "$log" | grep -E '^[[:space:]]+[0-9]+ - ' || true)
        [ -z "$failedTests" ] || line+=$'\n'"$failedTests"
    fi
    summary+=("$line")
    echo "under-load: $line"
done

stopBusyLoops
echo "under-load: $preset suite beside $loops busy loop(s):"
printf '  %s\n' "${summary[@]}"
[ "$failedRuns" -eq 0 ]
