#!/usr/bin/env bash
# Runs the suite (scripts/test.sh, with its optional preset argument: asan, say) RUNS
# times (default 2) while BUSY_LOOPS shell loops (default: one per core) hold the
# processor, and prints for each run its tests, failures and wall time. A test that
# passes on a quiet machine and fails here waits for something it should have polled
# for. Exits non-zero when any run failed. Each run's output is kept in
# build/under-load/.
#
# The loops are this script's own children, ended by their identifiers when it exits
# for any reason (Ctrl-C included; a SIGTERM to the script alone takes effect once the
# current run has ended); each also stops by itself once the script is gone, should it
# be killed with SIGKILL.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
runs="${RUNS:-2}"
loops="${BUSY_LOOPS:-$(nproc)}"
logs=build/under-load
mkdir -p "$logs"

script=$$
busy=()
stopLoops()
{
    local pid
    for pid in "${busy[@]}"; do
        # SIGKILL, not SIGTERM: a loop that has only just forked may still hold this
        # script's handler for SIGTERM, and would take the signal as its own trap.
        kill -KILL "$pid" 2>/dev/null || true
    done
    for pid in "${busy[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    busy=()
}
trap stopLoops EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

for ((i = 0; i < loops; ++i)); do
    (while kill -0 "$script" 2>/dev/null; do :; done) &
    busy+=("$!")
done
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

stopLoops
echo "under-load: $preset suite beside $loops busy loop(s):"
printf '  %s\n' "${summary[@]}"
[ "$failedRuns" -eq 0 ]
