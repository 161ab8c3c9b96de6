#!/usr/bin/env bash
# Builds the release preset with the benchmarks and runs them with 0, 1000 and 5000
# extra idle processes (or the counts given as arguments), then prints one table: the
# CPU time per process of the ToolHelp walk, the floor scan, procps' library, the
# module's reader alone and a whole list-model fill, and their ratios. Taken from
# BM_Round, which times all of them in turn in one loop, so the ratios hold on a busy
# machine; the median of the repetitions.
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
    "$bench" --population="$n" --benchmark_filter='^BM_Round$' --benchmark_format=csv \
        --benchmark_min_time="${BENCH_MIN_TIME:-0.5}" \
        --benchmark_repetitions="${BENCH_REPETITIONS:-10}" \
        --benchmark_report_aggregates_only=true \
        >"$out/$n.csv" 2>"$out/$n.err" || { cat "$out/$n.err" >&2; exit 1; }
    grep -i "population" "$out/$n.err" >&2 || true
done

for n in "${populations[@]}"; do
    awk -F, -v n="$n" '
        NR == 1 { for (i = 1; i <= NF; i++) { h = $i; gsub(/"/, "", h); col[h] = i } }
        $1 ~ /_median"$/ {
            w = $col["walk"]; f = $col["floor"]; p = $col["procps"]
            r = $col["reader"]; l = $col["fill"]
            printf "%-8s %7d %8.0f %8.0f %8.0f %8.0f %8.0f  %10.2f %11.2f %9.2f\n", n,
                $col["procs"], w, f, p, r, l, w / f, w / p, l / w
        }' "$out/$n.csv"
done | awk '
    BEGIN {
        print "ns per process (CPU time, median); targets: walk/floor <= 1.50, walk/procps < 1.00"
        printf "%-8s %7s %8s %8s %8s %8s %8s  %10s %11s %9s\n", "extra", "procs", "walk",
            "floor", "procps", "reader", "fill", "walk/floor", "walk/procps", "fill/walk"
    }
    { print }'
