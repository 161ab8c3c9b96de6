#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, address and undefined-behaviour
# sanitizers) and runs each from its committed corpus for FUZZ_SECONDS (default 60).
# Fails on the first finding; the input that caused it is left in build/fuzz/findings/.
# Optional arguments: the targets to run (default: all).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
seconds="${FUZZ_SECONDS:-60}"
build=build/fuzz
targets=("$@")
[ "${#targets[@]}" -gt 0 ] || targets=(fuzz_parse_stat fuzz_process_name fuzz_display_name fuzz_proc_tree fuzz_rows fuzz_stored_texts)

cmake -S tests/fuzz -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j2 --target "${targets[@]}"

mkdir -p "$build/findings"
# The fixture tree fuzz_proc_tree writes, in memory where possible.
tree=$(mktemp -d /dev/shm/zembrot-fuzz-XXXXXX 2>/dev/null || mktemp -d)
trap 'rm -rf "$tree"' EXIT
for target in "${targets[@]}"; do
    # Found inputs go to a scratch corpus; the committed seeds are only read.
    work="$build/corpus/$target"
    mkdir -p "$work"
    log="$build/$target.log"
    echo "== $target: ${seconds}s"
    if ! ZEMBROT_FUZZ_TREE="$tree" ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1 \
        "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
        "$work" "tests/fuzz/corpus/$target" >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "$target: FINDING (input in $build/findings/)" >&2
        exit 1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    echo "$target: ${runs:-?} runs, ${speed:-?} exec/s, no finding"
done
