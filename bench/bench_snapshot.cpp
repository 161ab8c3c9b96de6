// The snapshot's cost per process, against the floor scan and procps' library in the
// same run, and the list model's fill against the snapshot walk alone.
//
//   zembrot_bench [--population=N] [Google Benchmark flags]
//
// N idle children are started before the benchmarks and ended after them. BM_Walk,
// BM_Reader, BM_Floor, BM_Procps and BM_Fill time one pass each (items_per_second per
// process read; "procs" the processes of the last run); BM_Model times the list model
// alone; BM_Round times walk, floor, procps, reader and fill in turn and gives
// nanoseconds per process of each: bench/run.sh makes its table from that one.

#include "Measure.h"
#include "Population.h"
#include "References.h"

#include "ProcessRows.h"
#include "platform/winapi.h"
#include "procfs.h"

#include <QLocale>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

void report(benchmark::State &state, std::size_t procs, std::size_t lastRun)
{
    state.SetItemsProcessed(static_cast<std::int64_t>(procs));
    state.counters["procs"] = static_cast<double>(lastRun);
}

void BM_Walk(benchmark::State &state)
{
    std::size_t total = 0;
    std::size_t last = 0;
    for (auto _ : state) {
        last = walkSnapshot();
        total += last;
    }
    if (last == 0)
        state.SkipWithError("the ToolHelp module listed nothing");
    report(state, total, last);
}

// The module's /proc reader alone, without handles, binder or copies.
void BM_Reader(benchmark::State &state)
{
    std::size_t total = 0;
    std::size_t last = 0;
    for (auto _ : state) {
        auto records = procfs::readProcesses();
        benchmark::DoNotOptimize(records.data());
        last = records.size();
        total += last;
    }
    report(state, total, last);
}

void BM_Floor(benchmark::State &state)
{
    std::vector<reference::StatLine> lines;
    std::size_t total = 0;
    std::size_t last = 0;
    for (auto _ : state) {
        last = reference::floorScan(lines);
        benchmark::DoNotOptimize(lines.data());
        total += last;
    }
    report(state, total, last);
}

void BM_Procps(benchmark::State &state)
{
    reference::Procps procps;
    std::uint64_t checksum = 0;
    std::size_t total = 0;
    std::size_t last = 0;
    for (auto _ : state) {
        last = procps.reap(checksum);
        total += last;
    }
    benchmark::DoNotOptimize(checksum);
    report(state, total, last);
}

// A whole refresh of the list model: free the objects, empty it, fill it again (the
// snapshot, display names, records and the sort by a desktop locale's collation).
void BM_Fill(benchmark::State &state)
{
    ProcessRows rows;
    rows.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    std::size_t total = 0;
    std::size_t last = 0;
    for (auto _ : state) {
        rows.freeObjects();
        rows.clear();
        rows.fill();
        last = static_cast<std::size_t>(rows.rowCount());
        total += last;
    }
    report(state, total, last);
}

// The list model's own cost: a refresh from a snapshot already in memory (the
// processes running now, taken once), so no /proc read is timed.
void BM_Model(benchmark::State &state)
{
    auto entries = std::make_shared<std::vector<PROCESSENTRY32>>();
    const HANDLE snapshot = toolhelp::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = toolhelp::Process32First(snapshot, &entry); more;
         more = toolhelp::Process32Next(snapshot, &entry))
        entries->push_back(entry);
    CloseHandle(snapshot);

    auto next = std::make_shared<std::size_t>(0);
    const auto copy = [entries, next](PROCESSENTRY32 *e) {
        if (*next >= entries->size())
            return FALSE;
        *e = (*entries)[(*next)++];
        return TRUE;
    };
    const ToolHelpCalls memory{
        [](DWORD, DWORD) { return reinterpret_cast<HANDLE>(std::intptr_t{8}); },
        [copy, next](HANDLE, PROCESSENTRY32 *e) {
            *next = 0;
            return copy(e);
        },
        [copy](HANDLE, PROCESSENTRY32 *e) { return copy(e); },
        [](HANDLE) { return TRUE; },
    };
    ProcessRows rows;
    rows.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    std::size_t total = 0;
    for (auto _ : state) {
        rows.freeObjects();
        rows.clear();
        rows.fill(memory);
        total += static_cast<std::size_t>(rows.rowCount());
    }
    report(state, total, entries->size());
}

// All five in one loop, each timed by this thread's CPU clock, the order turning with
// every iteration: each pass meets the same load from the rest of the machine, so
// their ratios hold on a busy one. Counters: nanoseconds per process of each.
void BM_Round(benchmark::State &state)
{
    reference::Procps procps;
    std::vector<reference::StatLine> lines;
    ProcessRows rows;
    rows.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    std::uint64_t checksum = 0;

    struct Pass {
        const char *name;
        std::function<std::size_t()> run;
        double ns = 0;
        double procs = 0;
    };
    Pass passes[] = {
        {"walk", walkSnapshot},
        {"floor", [&] { return reference::floorScan(lines); }},
        {"procps", [&] { return procps.reap(checksum); }},
        {"reader", [] { return procfs::readProcesses().size(); }},
        {"fill", [&] {
             rows.freeObjects();
             rows.clear();
             rows.fill();
             return static_cast<std::size_t>(rows.rowCount());
         }},
    };
    constexpr std::size_t kPasses = std::size(passes);
    std::size_t turn = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < kPasses; ++i) {
            Pass &pass = passes[(turn + i) % kPasses];
            const double start = threadCpuNs();
            const std::size_t n = pass.run();
            pass.ns += threadCpuNs() - start;
            pass.procs += static_cast<double>(n);
        }
        ++turn;
    }
    benchmark::DoNotOptimize(checksum);
    for (const Pass &pass : passes)
        state.counters[pass.name] = pass.procs > 0 ? pass.ns / pass.procs : 0;
    state.counters["procs"] = passes[0].procs / static_cast<double>(state.iterations());
}

BENCHMARK(BM_Walk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Procps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Model)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Round)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const auto population = startBenchmarks(argc, argv);
    if (!population)
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
