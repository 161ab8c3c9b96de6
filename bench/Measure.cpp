/*
 * Gives benchmarks their clocks, a full process walk to time and a common start. startBenchmarks()
 * takes out its own option before Google Benchmark sees the arguments, which would otherwise be
 * reported as unrecognized, and starts the children only once the rest is accepted.
 */
#include "Measure.h"

#include "Population.h"

#include "platform/winapi.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

double threadCpuNs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}

double wallNs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}

std::size_t walkSnapshot()
{
    const HANDLE snapshot = toolhelp::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry{};
    // ToolHelp callers state the structure's size before the first call.
    entry.dwSize = sizeof entry;
    std::size_t n = 0;
    for (BOOL more = toolhelp::Process32First(snapshot, &entry); more;
         more = toolhelp::Process32Next(snapshot, &entry)) {
        // Keeps the compiler from discarding the entry, which nothing else here uses.
        benchmark::DoNotOptimize(entry);
        ++n;
    }
    CloseHandle(snapshot);
    return n;
}

std::size_t takeSizeOption(int &argc, char **argv, const char *prefix)
{
    const std::string_view flag = prefix;
    long n = 0;
    // Kept arguments slide down over the removed ones: {"b", "--population=50", "--x"} becomes
    // {"b", "--x"} with argc 2 and n 50. When the option is repeated, the last one counts.
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.substr(0, flag.size()) == flag)
            n = std::strtol(argv[i] + flag.size(), nullptr, 10);
        else
            argv[out++] = argv[i];
    }
    argc = out;
    // Text that is no number, zero and negative values all give 0.
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

std::unique_ptr<Population> startBenchmarks(int &argc, char **argv)
{
    const std::size_t wanted = takeSizeOption(argc, argv, "--population=");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return nullptr;
    auto population = std::make_unique<Population>(wanted);
    if (!population->why().empty())
        std::fprintf(stderr, "%s\n", population->why().c_str());
    benchmark::AddCustomContext("population", std::to_string(population->size()));
    return population;
}
