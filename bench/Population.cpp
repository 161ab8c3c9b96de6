/*
 * Forks a number of sleeping child processes and later kills and reaps them. The constructor cuts
 * the number wanted to what room() allows and notes why in mWhy; each child stays in idle() until
 * it is killed. The destructor works from mPids alone.
 */
#include "Population.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Identifiers left free for the rest of the machine (other users, builds, tests).
constexpr std::size_t kMargin = 2000;

// An unreadable file gives 0, which leaves room() with no room.
std::size_t readNumber(const char *path)
{
    std::ifstream in(path);
    std::size_t n = 0;
    in >> n;
    return n;
}

std::size_t runningProcesses()
{
    std::size_t n = 0;
    if (DIR *dir = ::opendir("/proc")) {
        while (const dirent *de = ::readdir(dir))
            n += de->d_name[0] >= '1' && de->d_name[0] <= '9';
        ::closedir(dir);
    }
    return n;
}

[[noreturn]] void idle(pid_t parent, const char *name)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        ::_exit(0); // the parent died before the line above took effect
    ::prctl(PR_SET_NAME, name);
    for (;;)
        ::pause();
}

} // namespace

std::size_t Population::room()
{
    std::size_t limit = readNumber("/proc/sys/kernel/pid_max");
    limit = std::min(limit, readNumber("/proc/sys/kernel/threads-max"));
    rlimit nproc{};
    // Root is not held to RLIMIT_NPROC.
    if (::geteuid() != 0 && ::getrlimit(RLIMIT_NPROC, &nproc) == 0 &&
        nproc.rlim_cur != RLIM_INFINITY)
        limit = std::min<std::size_t>(limit, nproc.rlim_cur);
    const std::size_t used = runningProcesses() + kMargin;
    // The sizes are unsigned, so the test keeps the difference from wrapping. A limit of 32768
    // with 300 processes running leaves 32768 - 2300 = 30468.
    return limit > used ? limit - used : 0;
}

Population::Population(std::size_t wanted)
{
    const std::size_t fits = room();
    if (wanted > fits) {
        mWhy = "population lowered from " + std::to_string(wanted) + " to " + std::to_string(fits) +
               " (ulimit -u, pid_max or threads-max leave no more room)";
        wanted = fits;
    }
    mPids.reserve(wanted);
    // Taken before the fork: a child whose getppid() differs knows its parent has gone.
    const pid_t self = ::getpid();
    char name[16];
    for (std::size_t i = 0; i < wanted; ++i) {
        // i = 7 gives zbidle-long0007, whose 15 characters and closing null fill name exactly.
        if (i % 8 == 7)
            std::snprintf(name, sizeof name, "zbidle-long%04u", unsigned(i % 10000)); // 15 bytes
        else
            std::snprintf(name, sizeof name, "zbidle-%05u", unsigned(i % 100000));
        const pid_t pid = ::fork();
        if (pid == 0)
            idle(self, name);
        if (pid < 0) {
            mWhy = "population stopped at " + std::to_string(i) + ": fork: " + std::strerror(errno);
            break;
        }
        mPids.push_back(pid);
    }
}

Population::~Population()
{
    // All are killed before any is waited for, so they end side by side. An identifier of 0 or
    // below would address whole groups of processes.
    for (const pid_t pid : mPids) {
        if (pid > 1)
            ::kill(pid, SIGKILL);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::vector<pid_t> left = mPids;
    while (!left.empty() && std::chrono::steady_clock::now() < deadline) {
        // waitpid gives 0 while a child is still ending, which keeps it for the next round; ECHILD
        // means there is nothing left to reap.
        std::erase_if(left, [](pid_t pid) {
            const pid_t r = ::waitpid(pid, nullptr, WNOHANG);
            return r == pid || (r < 0 && errno == ECHILD);
        });
        if (!left.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!left.empty())
        std::fprintf(stderr, "population: %zu children not reaped in time\n", left.size());
}
