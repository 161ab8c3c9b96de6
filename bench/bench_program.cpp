// Whole-program figures of the program against the toolkit's floor (a bare Qt Widgets
// program with a list of as many rows), both run on the display in DISPLAY:
//
//   zembrot_bench_program --population=N --runs=R --idle=S --plugins=DIR [--cores=C,...]
//                         [--devices=D,...] [--tree=T] [--preload=LIB] [--rss=1]
//                         [--tick=TICK] PROGRAM FLOOR
//
// N idle children are started first. With --tree, both list a synthetic tree of T
// processes instead (PROGRAM's module pointed at it by the preloaded library LIB).
// Start: the program, the floor and the floor that reads each process's name (FLOOR with
// ZEMBROT_BENCH_FLOOR_READ=1, keys start_ms_floor_read) are each run R times, in turn,
// and timed from fork to their exit right after the first paint (the first-paint plugin
// in DIR/generic); the medians, in milliseconds, of the wall time and of the CPU time
// the program used (which a busy machine disturbs less). With --cores, so on each number
// of cores given (all programs held to the first C of ours, as taskset holds them; 0:
// all), keys suffixed _cC. With --devices, the device table: PROGRAM with each set of
// reading devices D (digits as ZEMBROT_BENCH_DEVICES takes them, set by the preload LIB)
// and the floor, all alternating, on all cores: devices_ms_D. Idle (when S > 0): both are
// started and left idle, with the floor once more showing a clock it looks at every
// 100 ms, and TICK (a bare loop that looks at the clock every 100 ms) where given; after
// they have painted and a further two seconds, their CPU time over S seconds
// (utime+stime of /proc/PID/stat, and the sum of their threads' schedstat run times,
// which is finer) and their resident memory (VmRSS) at the end. With
// --rss=1, each one's resident memory a second after its first paint. Prints "key value" lines.
// Ends only the programs it started, by pidfd.

#include "Population.h"
#include "SyntheticProc.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWaitMs = 30000;

struct Started {
    pid_t pid = -1;
    int pidfd = -1;
};

// What the programs list when they list a synthetic tree: its root (the measured
// program's module is pointed at it by the preload; the floor reads it itself).
struct Tree {
    std::string root;
};
Tree gTree;
const std::string *gMeasured = nullptr; // the program the preload is for
std::string gPreload;                   // the preload library (tree root, devices)
unsigned gCores = 0;                    // the cores both programs run on; 0: all of ours

// Holds the calling process to the first n of the cores this one may run on, as
// taskset does.
void holdToCores(unsigned n)
{
    cpu_set_t mine;
    if (n == 0 || ::sched_getaffinity(0, sizeof mine, &mine) != 0)
        return;
    cpu_set_t kept;
    CPU_ZERO(&kept);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && static_cast<unsigned>(taken) < n; ++cpu) {
        if (CPU_ISSET(cpu, &mine)) {
            CPU_SET(cpu, &kept);
            ++taken;
        }
    }
    ::sched_setaffinity(0, sizeof kept, &kept);
}

// Forks and runs program with the first-paint plugin in the given mode; the child keeps
// only descriptor keep (as 3) besides the standard ones.
// devices, when given, names the measured program's reading devices (the preload sets
// them).
Started start(const std::string &program, const std::string &pluginDir, const std::string &mode,
              int keep = -1, const char *flag = nullptr, const char *devices = nullptr)
{
    Started s;
    s.pid = ::fork();
    if (s.pid == 0) {
        holdToCores(gCores);
        if (flag)
            ::setenv(flag, "1", 1);
        const bool measured = gMeasured && program == *gMeasured;
        if (!gTree.root.empty())
            ::setenv("ZEMBROT_BENCH_PROC_ROOT", gTree.root.c_str(), 1);
        if (measured && devices)
            ::setenv("ZEMBROT_BENCH_DEVICES", devices, 1);
        if (measured && (!gTree.root.empty() || devices))
            ::setenv("LD_PRELOAD", gPreload.c_str(), 1);
        if (keep >= 0) {
            ::dup2(keep, 3);
            ::close(keep);
        }
        ::setenv("QT_PLUGIN_PATH", pluginDir.c_str(), 1);
        ::setenv("QT_QPA_GENERIC_PLUGINS", ("zembrotfirstpaint:" + mode).c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    if (s.pid > 0)
        s.pidfd = static_cast<int>(::syscall(SYS_pidfd_open, s.pid, 0));
    return s;
}

// Waits up to timeoutMs for the child to end and reaps it; returns its wait status, or
// -1 when it did not end in time (it is then killed and reaped). cpuMs, when given,
// receives the CPU time the child used, user and system.
int finish(Started &s, int timeoutMs, double *cpuMs = nullptr)
{
    pollfd p{s.pidfd, POLLIN, 0};
    const bool ended = s.pidfd >= 0 && ::poll(&p, 1, timeoutMs) == 1;
    if (!ended) {
        if (s.pidfd >= 0)
            ::syscall(SYS_pidfd_send_signal, s.pidfd, SIGKILL, nullptr, 0);
        else
            ::kill(s.pid, SIGKILL); // not yet reaped: still ours
    }
    int status = 0;
    rusage usage{};
    ::wait4(s.pid, &status, 0, &usage);
    if (cpuMs)
        *cpuMs = (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                  static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
    if (s.pidfd >= 0)
        ::close(s.pidfd);
    s = {};
    return ended ? status : -1;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Milliseconds from fork to the exit after the first paint; -1 on failure. cpuMs
// receives the CPU time the program used meanwhile.
double timeStart(const std::string &program, const std::string &pluginDir, double &cpuMs,
                 const char *devices = nullptr, const char *flag = nullptr)
{
    const auto begin = Clock::now();
    Started s = start(program, pluginDir, "exit", -1, flag, devices);
    if (s.pid < 0)
        return -1;
    const int status = finish(s, kWaitMs, &cpuMs);
    const std::chrono::duration<double, std::milli> took = Clock::now() - begin;
    return status == 0 ? took.count() : -1;
}

// utime + stime in clock ticks, field 14 and 15 of /proc/PID/stat.
long cpuTicks(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    long utime = 0;
    long stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14)
            utime = std::atol(field.c_str());
        if (i == 15) {
            stime = std::atol(field.c_str());
            break;
        }
    }
    return utime + stime;
}

// The nanoseconds all of the process's threads have run, from their schedstat.
double runNs(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    double total = 0;
    if (DIR *dir = ::opendir(tasks.c_str())) {
        while (const dirent *entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
            double ns = 0;
            if (in >> ns)
                total += ns;
        }
        ::closedir(dir);
    }
    return total;
}

long residentKiB(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return -1;
}

struct Idle {
    Started started;
    int ready = -1; // the read end of the first-paint notice
    long ticks = 0;
    double ns = 0;
};

bool startIdle(Idle &idle, const std::string &program, const std::string &pluginDir,
               const char *flag = nullptr)
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    // The write end goes to the child without O_CLOEXEC, as descriptor 3.
    const int writeEnd = ::fcntl(pipeFds[1], F_DUPFD, 10);
    ::close(pipeFds[1]);
    idle.started = start(program, pluginDir, "notify=3", writeEnd, flag);
    ::close(writeEnd);
    idle.ready = pipeFds[0];
    return idle.started.pid > 0;
}

bool awaitPaint(const Idle &idle)
{
    pollfd p{idle.ready, POLLIN, 0};
    char byte = 0;
    return ::poll(&p, 1, kWaitMs) == 1 && ::read(idle.ready, &byte, 1) == 1;
}

// One program of the idle measurement: how it is started, and whether it paints.
struct IdleProgram {
    const char *name;
    std::string path;
    const char *flag; // an environment variable set to 1 for it, or nullptr
    bool paints;
};

// The program, the floor, the floor with a clock looked at every 100 ms, and (when
// tick names one) a bare loop that looks at the clock every 100 ms, all idle at once.
void measureIdle(const std::string &program, const std::string &floor, const std::string &tick,
                 const std::string &pluginDir, int seconds)
{
    std::vector<IdleProgram> programs{{"zembrot", program, nullptr, true},
                                      {"floor", floor, nullptr, true},
                                      {"floor_clock", floor, "ZEMBROT_BENCH_FLOOR_CLOCK", true}};
    if (!tick.empty())
        programs.push_back({"tick", tick, nullptr, false});
    std::vector<Idle> idles(programs.size());
    bool ok = true;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        ok = startIdle(idles[i], programs[i].path, pluginDir, programs[i].flag) &&
             (!programs[i].paints || awaitPaint(idles[i])) && ok;
    }
    if (ok) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        for (Idle &idle : idles) {
            idle.ticks = cpuTicks(idle.started.pid);
            idle.ns = runNs(idle.started.pid);
        }
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        const double hz = static_cast<double>(::sysconf(_SC_CLK_TCK));
        for (std::size_t i = 0; i < programs.size(); ++i) {
            const pid_t pid = idles[i].started.pid;
            const double tickShare =
                static_cast<double>(cpuTicks(pid) - idles[i].ticks) / hz / seconds * 100;
            const double runShare = (runNs(pid) - idles[i].ns) / 1e9 / seconds * 100;
            std::printf("idle_cpu_stat_%s %.4f\n", programs[i].name, tickShare);
            std::printf("idle_cpu_run_%s %.4f\n", programs[i].name, runShare);
            std::printf("rss_kib_%s %ld\n", programs[i].name, residentKiB(pid));
        }
    } else {
        std::fprintf(stderr, "idle: a program did not start or paint in time\n");
    }
    for (Idle &idle : idles) {
        if (idle.started.pid > 0)
            finish(idle.started, 0);
        if (idle.ready >= 0)
            ::close(idle.ready);
    }
}

// The resident memory of each program one second after its first paint, with its list
// filled: "rss_kib_<name>" lines.
void measureResident(const std::string (&programs)[2], const std::string &pluginDir)
{
    const char *names[2] = {"zembrot", "floor"};
    for (int i = 0; i < 2; ++i) {
        Idle idle;
        if (startIdle(idle, programs[i], pluginDir) && awaitPaint(idle)) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            std::printf("rss_kib_%s %ld\n", names[i], residentKiB(idle.started.pid));
        } else {
            std::fprintf(stderr, "resident: %s did not paint in time\n", programs[i].c_str());
        }
        if (idle.started.pid > 0)
            finish(idle.started, 0);
        if (idle.ready >= 0)
            ::close(idle.ready);
    }
}

// One program of a start measurement, with the reading devices it is given (nullptr:
// as built).
struct Variant {
    std::string program;
    const char *devices;
    const char *flag = nullptr; // an environment variable set to 1 for it, or nullptr
};

struct Medians {
    double wall = 0;
    double cpu = 0;
};

// Starts each variant runs times, in turns that begin one further along each round, so
// that each meets the same load from the rest of the machine; the medians of each.
// Empty when a program did not paint and exit in time.
std::vector<Medians> timeStarts(const std::vector<Variant> &variants, int runs,
                                const std::string &pluginDir)
{
    const std::size_t n = variants.size();
    std::vector<std::vector<double>> times(n);
    std::vector<std::vector<double>> cpuTimes(n);
    for (int r = 0; r < runs; ++r) {
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t which = (static_cast<std::size_t>(r) + k) % n;
            double cpuMs = 0;
            const double ms = timeStart(variants[which].program, pluginDir, cpuMs,
                                        variants[which].devices, variants[which].flag);
            if (ms < 0) {
                std::fprintf(stderr, "start: %s did not paint and exit in time\n",
                             variants[which].program.c_str());
                return {};
            }
            times[which].push_back(ms);
            cpuTimes[which].push_back(cpuMs);
        }
    }
    std::vector<Medians> medians(n);
    for (std::size_t i = 0; i < n; ++i)
        medians[i] = {median(times[i]), median(cpuTimes[i])};
    return medians;
}

std::string option(int argc, char **argv, std::string_view name, const char *fallback)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.size() > name.size() + 2 && arg.substr(2, name.size()) == name &&
            arg[name.size() + 2] == '=')
            return std::string(arg.substr(name.size() + 3));
    }
    return fallback;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--", 2) != 0)
            programs.emplace_back(argv[i]);
    }
    if (programs.size() != 2) {
        std::fprintf(stderr,
                     "usage: %s --population=N --runs=R --idle=S --plugins=DIR "
                     "[--cores=C,...] [--devices=D,...] [--tree=T] [--preload=LIB] [--rss=1] "
                     "[--tick=TICK] PROGRAM FLOOR\n",
                     argv[0]);
        return 2;
    }
    const long wanted = std::atol(option(argc, argv, "population", "0").c_str());
    const int runs = std::atoi(option(argc, argv, "runs", "11").c_str());
    const int idleSeconds = std::atoi(option(argc, argv, "idle", "0").c_str());
    const std::string pluginDir = option(argc, argv, "plugins", ".");
    const long treeSize = std::atol(option(argc, argv, "tree", "0").c_str());

    gPreload = option(argc, argv, "preload", "");
    if (!option(argc, argv, "devices", "").empty() && gPreload.empty()) {
        std::fprintf(stderr, "devices: no --preload library given\n");
        return 1;
    }
    Population population(wanted > 0 ? static_cast<std::size_t>(wanted) : 0);
    if (!population.why().empty())
        std::fprintf(stderr, "%s\n", population.why().c_str());
    std::printf("population %zu\n", population.size());
    std::unique_ptr<SyntheticProc> tree;
    if (treeSize > 0) {
        tree = std::make_unique<SyntheticProc>(static_cast<std::size_t>(treeSize));
        gTree = {tree->root()};
        if (tree->size() != static_cast<std::size_t>(treeSize) || gPreload.empty()) {
            std::fprintf(stderr, "tree: not written, or no --preload library given\n");
            return 1;
        }
        std::printf("tree %zu\n", tree->size());
    }
    gMeasured = &programs[0];

    // The start on each number of cores asked for, the two programs alternating; the
    // last count's figures are also given without a suffix.
    std::vector<unsigned> coreCounts;
    for (std::stringstream list(option(argc, argv, "cores", "0")); list.good();) {
        std::string count;
        std::getline(list, count, ',');
        coreCounts.push_back(static_cast<unsigned>(std::atoi(count.c_str())));
    }
    cpu_set_t ours;
    const unsigned mine = ::sched_getaffinity(0, sizeof ours, &ours) == 0
                              ? static_cast<unsigned>(CPU_COUNT(&ours))
                              : 1u;
    for (const unsigned cores : coreCounts) {
        gCores = cores >= mine ? 0 : cores;
        const std::vector<Variant> starts{{programs[0], nullptr},
                                          {programs[1], nullptr},
                                          {programs[1], nullptr, "ZEMBROT_BENCH_FLOOR_READ"}};
        const auto medians = timeStarts(starts, runs, pluginDir);
        if (medians.empty())
            return 1;
        const std::string suffix = "_c" + std::to_string(cores ? std::min(cores, mine) : mine);
        for (const std::string &end : {suffix, std::string()}) {
            std::printf("start_ms_zembrot%s %.2f\n", end.c_str(), medians[0].wall);
            std::printf("start_ms_floor%s %.2f\n", end.c_str(), medians[1].wall);
            std::printf("start_cpu_ms_zembrot%s %.2f\n", end.c_str(), medians[0].cpu);
            std::printf("start_cpu_ms_floor%s %.2f\n", end.c_str(), medians[1].cpu);
            std::printf("start_ms_floor_read%s %.2f\n", end.c_str(), medians[2].wall);
        }
    }
    gCores = 0;
    // The device table: the measured program with every device, without each in turn,
    // and with none, on all cores, beside the floor, in one alternating run.
    if (const std::string devices = option(argc, argv, "devices", ""); !devices.empty()) {
        std::vector<std::string> codes;
        for (std::stringstream list(devices); list.good();) {
            std::string code;
            std::getline(list, code, ',');
            codes.push_back(code);
        }
        std::vector<Variant> variants;
        for (const std::string &code : codes)
            variants.push_back({programs[0], code.c_str()});
        variants.push_back({programs[1], nullptr});
        const auto medians = timeStarts(variants, runs, pluginDir);
        if (medians.empty())
            return 1;
        for (std::size_t i = 0; i < codes.size(); ++i) {
            std::printf("devices_ms_%s %.2f\n", codes[i].c_str(), medians[i].wall);
            std::printf("devices_cpu_ms_%s %.2f\n", codes[i].c_str(), medians[i].cpu);
        }
        std::printf("devices_ms_floor %.2f\n", medians.back().wall);
    }
    if (idleSeconds > 0)
        measureIdle(programs[0], programs[1], option(argc, argv, "tick", ""), pluginDir,
                    idleSeconds);
    if (option(argc, argv, "rss", "0") != "0")
        measureResident({programs[0], programs[1]}, pluginDir);
    return 0;
}
