#!/usr/bin/env bash
# Builds the release preset with the benchmarks and runs them with 0, 1000 and 5000
# extra idle processes (or the counts given as arguments), then prints one table:
# the time per process of the ToolHelp walk, the floor scan and procps' library, their
# ratios, and the list model's fill against the walk. CPU time, median of the runs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh >&2
cmake --preset release -DZEMBROT_BUILD_BENCH=ON >/dev/null
cmake --build --preset release -j2 --target zembrot_bench zembrot_toolhelp >/dev/null

populations=("$@")
[ "${#populations[@]}" -eq 0 ] && populations=(0 1000 5000)
bench=build/release/bin/zembrot_bench
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

for n in "${populations[@]}"; do
    echo "population $n ..." >&2
    "$bench" --population="$n" --benchmark_format=csv \
        --benchmark_min_time="${BENCH_MIN_TIME:-0.3}" \
        --benchmark_repetitions="${BENCH_REPETITIONS:-5}" \
        --benchmark_report_aggregates_only=true \
        --benchmark_enable_random_interleaving=true \
        >"$out/$n.csv" 2>"$out/$n.err" || { cat "$out/$n.err" >&2; exit 1; }
    grep -i "population" "$out/$n.err" >&2 || true
done

# items_per_second of the median rows -> nanoseconds per process.
for n in "${populations[@]}"; do
    awk -F, -v n="$n" '
        $1 ~ /_median"$/ {
            name = $1; gsub(/"/, "", name); sub(/^BM_/, "", name); sub(/_median$/, "", name)
            ns[name] = 1e9 / $7; procs[name] = $NF
        }
        END {
            printf "%s %d %.0f %.0f %.0f %.0f %.0f %.2f %.2f %.2f\n", n, procs["Walk"],
                ns["Walk"], ns["Floor"], ns["Procps"], ns["Reader"], ns["Fill"],
                ns["Walk"] / ns["Floor"], ns["Walk"] / ns["Procps"], ns["Fill"] / ns["Walk"]
        }' "$out/$n.csv"
done | awk '
    BEGIN {
        print "ns per process (CPU time, median); targets: walk/floor <= 1.50, walk/procps < 1.00"
        printf "%-8s %7s %8s %8s %8s %8s %8s  %10s %11s %9s\n", "extra", "procs", "walk",
            "floor", "procps", "reader", "fill", "walk/floor", "walk/procps", "fill/walk"
    }
    {
        printf "%-8s %7s %8s %8s %8s %8s %8s  %10s %11s %9s\n", $1, $2, $3, $4, $5, $6, $7,
            $8, $9, $10
    }'
