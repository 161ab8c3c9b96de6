#!/usr/bin/env bash
# Builds the release preset with the benchmarks and prints their tables. Populations:
# 0, 1000 and 5000 extra idle processes of the benchmarks' own (or the counts given as
# arguments); synthetic /proc trees of BENCH_TREES processes (1000 10000 100000), written
# once to a temporary folder and read through the ToolHelp module's fixture root.
#  - snapshot: the time per process (wall clock, median) of the ToolHelp walk (which
#    reads on every core), the one-thread floor scan, procps' library, the module's
#    plain reader (one thread) and a whole list-model fill (BM_Round: all in turn in one
#    loop, so the ratios hold on a busy machine);
#  - synthetic walk: the walk and the one-thread reader per process on trees of 1000,
#    10000 and 100000 processes;
#  - window: RefreshProcessList with its redraw against the walk alone (offscreen), the
#    paints of the list per refresh, and a kill through the window (populations only);
#  - start (Xvfb): exec to the first painted frame with the list filled against a bare
#    Qt program with a list of as many rows (medians of BENCH_START_RUNS runs, 5 on trees),
#    on 2, 4, 8 and all cores (BENCH_CORES; both programs held to them as taskset holds),
#    and beside the same list reading each process's name from its stat file, as ps does;
#  - devices: each reading device of the ToolHelp module (platform/linux/devices.h) with
#    and without it in one run, at the largest population: the walk (BM_Devices) and the
#    start (on all cores); a device stays only where it takes a quarter off one of them;
#  - memory: resident memory a second after the first paint, per row across the trees;
#  - idle: CPU per second over BENCH_IDLE_SECONDS idle seconds with the clock running, at
#    the largest population, beside the floor, the floor with a clock looked at every
#    100 ms and a bare loop that looks at the clock every 100 ms.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh >&2
cmake --preset release -DZEMBROT_BUILD_BENCH=ON >/dev/null
cmake --build --preset release -j2 --target zembrot_bench zembrot_toolhelp zembrot zembrot_bench_window \
    zembrot_bench_program zembrot_floor_window zembrot_floor_tick zembrot_first_paint \
    zembrot_fixture_root >/dev/null

populations=("$@")
[ "${#populations[@]}" -eq 0 ] && populations=(0 1000 5000)
read -r -a trees <<<"${BENCH_TREES:-1000 10000 100000}"
bin=build/release/bin
plugins="$PWD/build/release/bench-plugins"
preload="$PWD/$bin/libzembrot_fixture_root.so"
min_time="${BENCH_MIN_TIME:-0.5}"
reps="${BENCH_REPETITIONS:-10}"
tree_reps="${BENCH_TREE_REPETITIONS:-3}"
# The core counts of the start table, 0 for all of them; counts past the machine's own
# are left out.
all_cores=$(nproc)
cores=""
for c in ${BENCH_CORES:-2 4 8 0}; do
    [ "$c" -lt "$all_cores" ] || [ "$c" = 0 ] && cores="${cores:+$cores,}$c"
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

gbench() { # output file, program, arguments...
    local file=$1
    shift
    "$@" --benchmark_format=csv --benchmark_min_time="$min_time" \
        --benchmark_report_aggregates_only=true >"$file" 2>"$file.err" || { cat "$file.err" >&2; exit 1; }
    grep -i "population" "$file.err" >&2 || true
}
program() { # output file, arguments...
    local file=$1
    shift
    xvfb-run -a -s "-noreset" "$bin/zembrot_bench_program" --plugins="$plugins" "$@" \
        --tick="$PWD/$bin/zembrot_floor_tick" "$PWD/$bin/zembrot" "$PWD/$bin/zembrot_floor_window" \
        >"$file" 2>"$file.err" ||
        { cat "$file.err" >&2; exit 1; }
}

for n in "${populations[@]}"; do
    echo "population $n ..." >&2
    gbench "$out/$n.csv" "$bin/zembrot_bench" --population="$n" --benchmark_filter='^BM_Round$' \
        --benchmark_repetitions="$reps"
    # One run per benchmark: the CSV's header names the counters of the first only.
    for b in RefreshRound Kill; do
        gbench "$out/$b-$n.csv" "$bin/zembrot_bench_window" --population="$n" \
            --benchmark_filter="^BM_$b" --benchmark_repetitions="$reps"
    done
    idle=0
    [ "$n" = "${populations[-1]}" ] && idle="${BENCH_IDLE_SECONDS:-30}"
    gbench "$out/Devices-$n.csv" "$bin/zembrot_bench" --population="$n" --benchmark_filter='^BM_Devices$' \
        --benchmark_repetitions="$reps"
    devices=()
    [ "$n" = "${populations[-1]}" ] && devices=(--devices=1,0)
    program "$out/program-$n.txt" --population="$n" --runs="${BENCH_START_RUNS:-21}" --idle="$idle" \
        --cores="$cores" --preload="$preload" "${devices[@]}"
done
echo "synthetic trees ${trees[*]} ..." >&2
gbench "$out/synthetic.csv" "$bin/zembrot_bench" --benchmark_filter='^BM_Synthetic' \
    --benchmark_repetitions="$tree_reps"
for t in "${trees[@]}"; do
    gbench "$out/RefreshRound-tree$t.csv" "$bin/zembrot_bench_window" --tree="$t" \
        --benchmark_filter='^BM_RefreshRound$' --benchmark_repetitions="$tree_reps"
    program "$out/program-tree$t.txt" --tree="$t" --preload="$preload" \
        --runs="${BENCH_TREE_START_RUNS:-5}" --rss=1
done

for n in "${populations[@]}"; do
    awk -F, -v n="$n" '
        NR == 1 { for (i = 1; i <= NF; i++) { h = $i; gsub(/"/, "", h); col[h] = i } }
        $1 ~ /_median"$/ {
            w = $col["walk"]; f = $col["floor"]; p = $col["procps"]; r = $col["reader1"]
            l = $col["fill"]
            printf "%-8s %7d %8.0f %8.0f %8.0f %8.0f %8.0f  %10.2f %12.2f %11.2f %9.2f\n", n,
                $col["procs"], w, f, p, r, l, w / f, r / f, w / p, l / w
        }' "$out/$n.csv"
done | awk '
    BEGIN {
        print "snapshot: ns per process (wall clock, median); target: walk/floor <= 1.00 at 5000"
        printf "%-8s %7s %8s %8s %8s %8s %8s  %10s %12s %11s %9s\n", "extra", "procs", "walk",
            "floor", "procps", "reader1", "fill", "walk/floor", "reader1/floor", "walk/procps",
            "fill/walk"
    }
    { print }'

echo
awk -F, '
    NR == 1 { for (i = 1; i <= NF; i++) { h = $i; gsub(/"/, "", h); col[h] = i } }
    $1 ~ /_median"$/ {
        w = $col["walk"]; r = $col["reader1"]
        if (!first) first = w
        printf "%-8d %10.0f %10.0f %12.2f %14.2f\n", $col["procs"], w, r, w / r, w / first
    }' "$out/synthetic.csv" | awk '
    BEGIN {
        print "synthetic walk: ns per process (wall clock, median); target: per process at 100000"
        print "<= 1.20 x the figure at 1000"
        printf "%-8s %10s %10s %12s %14s\n", "procs", "walk", "reader1", "walk/reader1", "vs smallest"
    }
    { print }'

echo
window_row() { # label, refresh csv, kill csv or ""
    awk -F, -v n="$1" '
        FNR == 1 { delete col; for (i = 1; i <= NF; i++) { h = $i; gsub(/"/, "", h); col[h] = i } }
        $1 ~ /BM_RefreshRound_median"$/ {
            w = $col["walk"]; r = $col["refresh"]
            printf "%-12s %7d %9.0f %9.0f %9.2f %7d", n, $col["procs"], w, r, r / w, $col["paints"]
        }
        $1 ~ /BM_RefreshRound_mean"$/ { paintsMean = $col["paints_timed"] }
        $1 ~ /BM_Kill.*_median"$/ { kill = $col["real_time"]; killCpu = $col["kill_cpu_ms"]; k = 1 }
        $1 ~ /BM_Kill.*_mean"$/ { after = $col["listed_after"] }
        END {
            if (k) {
                listed = after > 0 ? sprintf("yes %.2f/20", after) : "no"
                printf " %10.2f %9.2f %9.2f %13s\n", paintsMean, kill, killCpu, listed
            } else
                printf " %10.2f %9s %9s %13s\n", paintsMean, "-", "-", "-"
        }
    ' "${@:2}"
}
{
    for n in "${populations[@]}"; do window_row "$n" "$out/RefreshRound-$n.csv" "$out/Kill-$n.csv"; done
    for t in "${trees[@]}"; do window_row "tree $t" "$out/RefreshRound-tree$t.csv"; done
} | awk '
    BEGIN {
        print "window (offscreen): ns per process (wall clock, median) of the walk and of"
        print "RefreshProcessList with its redraw; paints of the ListBox1 viewport per refresh (most,"
        print "and mean in the timed loop); KillActionExecute to the refreshed list (ms wall and CPU,"
        print "medians; listed after: mean of 20 kills). Targets: ref/walk <= 1.20 at tree 100000,"
        print "one paint, listed after: no"
        printf "%-12s %7s %9s %9s %9s %7s %10s %9s %9s %13s\n", "extra/tree", "procs", "walk",
            "refresh", "ref/walk", "paints", "paintsmean", "kill ms", "kill cpu", "listed after"
    }
    { print }'

echo
start_row() { # label, program output
    awk -v n="$1" '{ v[$1] = $2 }
        END {
            z = v["start_ms_zembrot"]; f = v["start_ms_floor"]
            zc = v["start_cpu_ms_zembrot"]; fc = v["start_cpu_ms_floor"]
            printf "%-12s %10.1f %10.1f %8.2f %10.1f %10.1f %8.2f\n", n, z, f, z / f, zc, fc, zc / fc
        }' "$2"
}
{
    for n in "${populations[@]}"; do
        start_row "$n ($(awk '$1 == "population" { print $2 }' "$out/program-$n.txt"))" "$out/program-$n.txt"
    done
    for t in "${trees[@]}"; do start_row "tree $t" "$out/program-tree$t.txt"; done
} | awk '
    BEGIN {
        print "start (Xvfb): ms from exec to the first painted frame, list filled (median of the wall"
        print "time, then of the CPU time of the program), on all cores; targets: the start table below"
        printf "%-12s %10s %10s %8s %10s %10s %8s\n", "extra/tree", "zembrot", "floor",
            "ratio", "cpu zemb", "cpu floor", "ratio"
    }
    { print }'

echo
for n in "${populations[@]}"; do
    awk -v n="$n" -v list="$cores" -v all="$all_cores" '{ v[$1] = $2 }
        END {
            k = split(list, c, ",")
            for (i = 1; i <= k; i++) {
                cc = c[i] == 0 ? all : c[i]
                z = v["start_ms_zembrot_c" cc]; f = v["start_ms_floor_c" cc]
                r = v["start_ms_floor_read_c" cc]
                # The target for this row: 1.3 below 5000 extra, 1.5 from 4 cores at 5000,
                # 2.0 on fewer.
                t = n + 0 < 5000 ? 1.3 : (cc >= 4 ? 1.5 : 2.0)
                slower = ""
                if (i > 1 && z > 1.1 * last)
                    slower = sprintf("slower than on %d", lastc)
                printf "%-8s %6d %10.1f %10.1f %8.2f %7.1f %5s %10.1f %8.2f  %s\n", n, cc, z, f,
                    z / f, t, z / f <= t ? "yes" : "NO", r, z / r, slower
                last = z; lastc = cc
            }
        }' "$out/program-$n.txt"
done | awk '
    BEGIN {
        print "start on cores (Xvfb, both programs held to the cores): ms from exec to the first painted"
        print "frame, list filled (median of the wall time); targets: ratio <= 1.30 at 0 and 1000 extra,"
        print "at 5000 <= 1.50 on 4 cores or more and <= 2.00 on 2; never slower on more cores than on"
        print "fewer (beyond a tenth). For reading: the floor that reads each process'"'"'s name from its"
        print "stat file on one thread, as ps does (floor_rd), and zembrot against it (no target)"
        printf "%-8s %6s %10s %10s %8s %7s %5s %10s %8s  %s\n", "extra", "cores", "zembrot", "floor",
            "ratio", "target", "met", "floor_rd", "vs rd", "more cores"
    }
    { print }'

echo
last="${populations[-1]}"
awk -F, -v n="$last" '
    NR == 1 { for (i = 1; i <= NF; i++) { h = $i; gsub(/"/, "", h); col[h] = i } }
    $1 ~ /_median"$/ {
        a = $col["all"]; p = $col["plain"]; f = $col["floor"]
        printf "walk, ns per process (%d procs):  with %.0f, without %.0f, floor %.0f: takes %.0f%% off\n",
            $col["procs"], a, p, f, (1 - a / p) * 100
    }' "$out/Devices-$last.csv" | sed 's/^/several cores, /'
awk -v n="$last" '{ v[$1] = $2 }
    END {
        a = v["devices_ms_1"]; noCores = v["devices_ms_0"]
        printf "several cores, start, ms: with %.1f, without %.1f, floor %.1f: takes %.0f%% off\n", a,
            noCores, v["devices_ms_floor"], (1 - a / noCores) * 100
    }' "$out/program-$last.txt" | awk -v n="$last" '
    BEGIN {
        print "devices (" n " extra; all cores): the ToolHelp module with and without each reading device,"
        print "in one run; a device stays only where it takes at least 25% off the walk or the start"
    }
    { print }'

echo
for t in "${trees[@]}"; do
    awk -v t="$t" '{ v[$1] = $2 } END { print t, v["rss_kib_zembrot"], v["rss_kib_floor"] }' \
        "$out/program-tree$t.txt"
done | awk '
    BEGIN {
        print "memory: resident a second after the first paint, per row beyond the smallest tree;"
        print "target: zembrot <= 600 bytes per row at 100000"
        printf "%-8s %12s %12s %14s %14s\n", "rows", "zembrot MiB", "floor MiB", "zembrot B/row",
            "floor B/row"
    }
    NR == 1 { t0 = $1; z0 = $2; f0 = $3 }
    {
        zr = $1 > t0 ? ($2 - z0) * 1024 / ($1 - t0) : 0
        fr = $1 > t0 ? ($3 - f0) * 1024 / ($1 - t0) : 0
        printf "%-8d %12.1f %12.1f %14.0f %14.0f\n", $1, $2 / 1024, $3 / 1024, zr, fr
    }'

last="${populations[-1]}"
awk -v n="$last" -v s="${BENCH_IDLE_SECONDS:-30}" '{ v[$1] = $2 }
    END {
        print ""
        printf "idle (Xvfb, %s extra, %s s): ms of CPU per second (stat ticks / schedstat) and VmRSS\n", n, s
        print "targets: zembrot <= 0.50 ms per second, RSS <= floor RSS + 8 MiB"
        print "references: floor_clock is the floor showing a clock looked at every 100 ms;"
        print "tick is a bare loop (no toolkit, no window) that looks at the clock every 100 ms"
        printf "%-12s %10s %10s %10s\n", "program", "cpu stat", "cpu run", "rss MiB"
        split("zembrot floor floor_clock tick", names, " ")
        for (i = 1; i <= 4; i++)
            printf "%-12s %10.3f %10.3f %10.1f\n", names[i], v["idle_cpu_stat_" names[i]] * 10,
                v["idle_cpu_run_" names[i]] * 10, v["rss_kib_" names[i]] / 1024
        if (v["idle_cpu_run_floor_clock"] > 0 && v["idle_cpu_run_tick"] > 0)
            printf "cpu run: zembrot / floor_clock %.2f, zembrot / tick %.2f\n",
                v["idle_cpu_run_zembrot"] / v["idle_cpu_run_floor_clock"],
                v["idle_cpu_run_zembrot"] / v["idle_cpu_run_tick"]
        printf "rss zembrot - floor: %.1f MiB\n", (v["rss_kib_zembrot"] - v["rss_kib_floor"]) / 1024
    }' "$out/program-$last.txt"
