#!/usr/bin/env bash
# Builds the release preset with the benchmarks and runs them with 0, 1000 and 5000
# extra idle processes (or the counts given as arguments), then prints the tables:
#  - snapshot: the CPU time per process of the ToolHelp walk, the floor scan, procps'
#    library, the module's reader alone and a whole list-model fill, and their ratios
#    (BM_Round, which times all of them in turn in one loop, so the ratios hold on a
#    busy machine; the median of the repetitions);
#  - window: the window's RefreshProcessList with its redraw against the walk alone
#    (BM_RefreshRound, offscreen), the paints of the list for one refresh, and a kill
#    through the window (BM_Kill) with whether the ended child was still listed;
#  - program (under Xvfb): the start to the first painted frame against a bare Qt
#    program with a list of as many rows (medians of BENCH_START_RUNS runs), and at the
#    largest population the CPU share over BENCH_IDLE_SECONDS idle seconds and the
#    resident memory of both.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh >&2
cmake --preset release -DZEMBROT_BUILD_BENCH=ON >/dev/null
cmake --build --preset release -j2 --target zembrot_bench zembrot_toolhelp zembrot zembrot_bench_window \
    zembrot_bench_program zembrot_floor_window zembrot_first_paint >/dev/null

populations=("$@")
[ "${#populations[@]}" -eq 0 ] && populations=(0 1000 5000)
bench=build/release/bin/zembrot_bench
bin=build/release/bin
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
    # One run per benchmark: the CSV's header names the counters of the first only.
    for b in RefreshRound Kill; do
        "$bin/zembrot_bench_window" --population="$n" --benchmark_format=csv \
            --benchmark_filter="^BM_$b" --benchmark_min_time="${BENCH_MIN_TIME:-0.5}" \
            --benchmark_repetitions="${BENCH_REPETITIONS:-10}" \
            --benchmark_report_aggregates_only=true \
            >"$out/$b-$n.csv" 2>"$out/$b-$n.err" || { cat "$out/$b-$n.err" >&2; exit 1; }
    done
    idle=0
    [ "$n" = "${populations[-1]}" ] && idle="${BENCH_IDLE_SECONDS:-30}"
    xvfb-run -a -s "-noreset" "$bin/zembrot_bench_program" --population="$n" --runs="${BENCH_START_RUNS:-21}" \
        --idle="$idle" --plugins="$PWD/build/release/bench-plugins" \
        "$bin/zembrot" "$bin/zembrot_floor_window" \
        >"$out/program-$n.txt" 2>"$out/program-$n.err" || { cat "$out/program-$n.err" >&2; exit 1; }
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

echo
for n in "${populations[@]}"; do
    awk -F, -v n="$n" '
        FNR == 1 { delete col; for (i = 1; i <= NF; i++) { h = $i; gsub(/"/, "", h); col[h] = i } }
        $1 ~ /BM_RefreshRound_median"$/ {
            w = $col["walk"]; r = $col["refresh"]
            printf "%-8s %7d %9.0f %9.0f %9.2f %7d", n, $col["procs"], w, r, r / w, $col["paints"]
        }
        $1 ~ /BM_RefreshRound_mean"$/ { paintsMean = $col["paints"] }
        $1 ~ /BM_Kill.*_median"$/ { kill = $col["real_time"]; killCpu = $col["kill_cpu_ms"] }
        $1 ~ /BM_Kill.*_mean"$/ { after = $col["listed_after"] }
        END {
            listed = after > 0 ? sprintf("yes %.2f/20", after) : "no"
            printf " %10.2f %9.2f %9.2f %13s\n", paintsMean, kill, killCpu, listed
        }
    ' "$out/RefreshRound-$n.csv" "$out/Kill-$n.csv"
done | awk '
    BEGIN {
        print "window (offscreen): ns per process (CPU time, median) of the walk and of RefreshProcessList"
        print "with its redraw; paints of the ListBox1 viewport per refresh; KillActionExecute to the"
        print "refreshed list (ms wall and CPU, medians; listed after: mean of 20 kills). Targets: refresh/walk <= 1.50"
        print "at 5000, one paint, listed after: no"
        printf "%-8s %7s %9s %9s %9s %7s %10s %9s %9s %13s\n", "extra", "procs", "walk", "refresh",
            "ref/walk", "paints", "paintsmean", "kill ms", "kill cpu", "listed after"
    }
    { print }'

echo
for n in "${populations[@]}"; do
    awk -v n="$n" '{ v[$1] = $2 }
        END {
            z = v["start_ms_zembrot"]; f = v["start_ms_floor"]
            zc = v["start_cpu_ms_zembrot"]; fc = v["start_cpu_ms_floor"]
            printf "%-8s %7d %10.1f %10.1f %8.2f %10.1f %10.1f %8.2f\n", n, v["population"], z, f,
                z / f, zc, fc, zc / fc
        }' "$out/program-$n.txt"
done | awk '
    BEGIN {
        print "start (Xvfb): ms from exec to the first painted frame, list filled (median of the wall"
        print "time, then of the CPU time of the program); target <= 1.30"
        printf "%-8s %7s %10s %10s %8s %10s %10s %8s\n", "extra", "started", "zembrot", "floor",
            "ratio", "cpu zemb", "cpu floor", "ratio"
    }
    { print }'

last="${populations[-1]}"
awk -v n="$last" -v s="${BENCH_IDLE_SECONDS:-30}" '{ v[$1] = $2 }
    END {
        print ""
        printf "idle (Xvfb, %s extra, %s s): CPU %% of one core (stat ticks / schedstat) and VmRSS\n", n, s
        print "targets: zembrot CPU < 0.2 %, zembrot RSS <= floor RSS + 8 MiB"
        printf "%-8s %10s %10s %10s\n", "program", "cpu stat", "cpu run", "rss MiB"
        split("zembrot floor", names, " ")
        for (i = 1; i <= 2; i++)
            printf "%-8s %10.3f %10.3f %10.1f\n", names[i], v["idle_cpu_stat_" names[i]],
                v["idle_cpu_run_" names[i]], v["rss_kib_" names[i]] / 1024
        printf "rss zembrot - floor: %.1f MiB\n", (v["rss_kib_zembrot"] - v["rss_kib_floor"]) / 1024
    }' "$out/program-$last.txt"
