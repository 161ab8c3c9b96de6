// The snapshot's cost per process, against the floor scan and procps' library in the
// same run, and the list model's fill against the snapshot walk alone.
//
//   zembrot_bench [--population=N] [Google Benchmark flags]
//
// N idle children are started before the benchmarks and ended after them. BM_Walk,
// BM_Reader, BM_Floor, BM_Procps and BM_Fill time one pass each (items_per_second per
// process read; "procs" the processes of the last run); BM_Model times the list model
// alone; BM_Round times walk, floor, procps, the one-thread reader and fill in turn
// and gives nanoseconds per process of each; BM_Devices the walk with and without the
// module's reading devices beside the floor; BM_Synthetic/N the walk and the one-thread
// reader on a synthetic tree of N processes: bench/run.sh makes its tables from those.

#include "Measure.h"
#include "Population.h"
#include "References.h"
#include "SyntheticProc.h"

#include "ProcessRows.h"
#include "devices.h"
#include "platform/winapi.h"
#include "procfs.h"

#include <QLocale>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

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

// Passes timed in turn in one loop, by the wall clock and by this thread's CPU clock, the
// order turning with every iteration: each pass meets the same load from the rest of
// the machine, so their ratios hold on a busy one. Counters: nanoseconds per process of
// each, "<name>" by the wall clock (what a user waits: the walk reads on every core),
// "<name>_cpu" by the calling thread's CPU clock.
struct Pass {
    const char *name;
    std::function<std::size_t()> run;
    double wall = 0;
    double cpu = 0;
    double procs = 0;
};

template <std::size_t N> void runRounds(benchmark::State &state, Pass (&passes)[N])
{
    std::size_t turn = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < N; ++i) {
            Pass &pass = passes[(turn + i) % N];
            const double wall = wallNs();
            const double cpu = threadCpuNs();
            const std::size_t n = pass.run();
            pass.cpu += threadCpuNs() - cpu;
            pass.wall += wallNs() - wall;
            pass.procs += static_cast<double>(n);
        }
        ++turn;
    }
    for (const Pass &pass : passes) {
        state.counters[pass.name] = pass.procs > 0 ? pass.wall / pass.procs : 0;
        state.counters[std::string(pass.name) + "_cpu"] =
            pass.procs > 0 ? pass.cpu / pass.procs : 0;
    }
    state.counters["procs"] = passes[0].procs / static_cast<double>(state.iterations());
}

// The walk, the floor scan, procps, the module's reader on one thread and a whole fill
// of the list model, on the running system.
void BM_Round(benchmark::State &state)
{
    reference::Procps procps;
    std::vector<reference::StatLine> lines;
    ProcessRows rows;
    rows.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    std::uint64_t checksum = 0;
    Pass passes[] = {
        {"walk", walkSnapshot},
        {"floor", [&] { return reference::floorScan(lines); }},
        {"procps", [&] { return procps.reap(checksum); }},
        {"reader1", [] { return procfs::readProcessesPlain("/proc").size(); }},
        {"fill",
         [&] {
             rows.freeObjects();
             rows.clear();
             rows.fill();
             return static_cast<std::size_t>(rows.rowCount());
         }},
    };
    runRounds(state, passes);
    benchmark::DoNotOptimize(checksum);
}

// The walk and the one-thread reader on a synthetic tree of state.range(0) processes,
// read through the module's fixture root. The tree is written once per size.
void BM_Synthetic(benchmark::State &state)
{
    static std::map<std::size_t, std::unique_ptr<SyntheticProc>> trees;
    const auto size = static_cast<std::size_t>(state.range(0));
    auto &tree = trees[size];
    if (!tree)
        tree = std::make_unique<SyntheticProc>(size);
    if (tree->size() != size || !setModuleRoot(tree->root())) {
        state.SkipWithError("the synthetic tree could not be written or read");
        return;
    }
    const std::string root = tree->root();
    Pass passes[] = {
        {"walk", walkSnapshot},
        {"reader1", [&] { return procfs::readProcessesPlain(root).size(); }},
    };
    runRounds(state, passes);
    setModuleRoot("");
}

// The walk through the module with each of its reading devices left out in turn, with
// none of them, and with all, beside the floor scan: the walk's device table.
void BM_Devices(benchmark::State &state)
{
    std::vector<reference::StatLine> lines;
    const auto walkWith = [](bool cores) {
        return [cores] {
            setModuleDevices(cores);
            return walkSnapshot();
        };
    };
    Pass passes[] = {
        {"all", walkWith(true)},
        {"plain", walkWith(false)},
        {"floor", [&] { return reference::floorScan(lines); }},
    };
    runRounds(state, passes);
    setModuleDevices(true);
}

BENCHMARK(BM_Walk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Procps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Model)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Round)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Devices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Synthetic)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Arg(100000);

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
