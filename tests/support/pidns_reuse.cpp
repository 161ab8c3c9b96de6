// Checks that a stale row never ends a newcomer that took its identifier, for real:
// in a private PID namespace with its own /proc. Run by test_termination as a child;
// prints one line, PASS, SKIP or FAIL with the reason, and exits 0 on PASS, 77 on SKIP.
//
// This program unshares its PID and mount namespaces and forks the namespace's first
// process, which mounts a fresh /proc, lists a child, ends and reaps it without the
// program, starts a newcomer on the freed identifier through ns_last_pid, and tries to
// end the stale row. Everything in the namespace dies with its first process.
//
// With the argument "same-tick" the newcomer starts within the clock tick (10 ms) the
// listed child started in, so that both carry the same start time: only the pidfs
// inode the snapshot took tells them apart (skipped on kernels without pidfs).

#include "Child.h"
#include "PidNamespace.h"
#include "ProcessRows.h"
#include "Termination.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using pidns::giveNextIdentifier;
using pidns::kFail;
using pidns::kPass;
using pidns::kSkip;
using pidns::report;
using pidns::rowOf;
using pidns::startSleeper;

std::optional<unsigned long long> startTime(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return std::nullopt;
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    for (int n = 3; n <= 22 && rest >> field; ++n)
        if (n == 22)
            return std::stoull(field);
    return std::nullopt;
}

unsigned long long ticksSinceBoot()
{
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    const auto hz = static_cast<unsigned long long>(::sysconf(_SC_CLK_TCK));
    return static_cast<unsigned long long>(now.tv_sec) * hz +
           static_cast<unsigned long long>(now.tv_nsec) * hz / 1000000000ull;
}

bool kernelHasPidfs()
{
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, ::getpid(), 0));
    struct statfs fs {};
    const bool pidfs = fd >= 0 && ::fstatfs(fd, &fs) == 0 && fs.f_type == 0x50494446;
    if (fd >= 0)
        ::close(fd);
    return pidfs;
}

// Reaps a child that was sent SIGKILL, polling closely so that the case stays within
// one clock tick; bounded like every wait.
bool reapPromptly(pid_t pid)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return true;
        if (r < 0 && errno != EINTR)
            return false;
        ::usleep(50);
    }
    return false;
}

// The same-tick case: lists a child that has just started, ends and reaps it, and starts
// a newcomer on its identifier in the same clock tick. Tries until the two share a tick.
int sameTick()
{
    // Each try takes a few milliseconds; on a loaded machine or under the sanitizers
    // most of them cross into the next tick.
    constexpr int kAttempts = 200;
    if (!kernelHasPidfs())
        return report(kSkip, "no pidfs in this kernel: a newcomer in the listed process's "
                             "clock tick cannot be told apart");
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Start right after a tick begins, so that all of it fits in that tick.
        const auto tick = ticksSinceBoot();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        while (ticksSinceBoot() == tick && std::chrono::steady_clock::now() < giveUp) {
        }
        const pid_t listed = startSleeper();
        if (listed < 0)
            return report(kFail, "fork failed");
        ProcessRows rows;
        rows.fill();
        const procObject *row = rowOf(rows, listed);
        const auto listedStart = startTime(listed);
        ::kill(listed, SIGKILL);
        if (!reapPromptly(listed))
            return report(kFail, "the listed child was not reaped");
        if (!row || !listedStart)
            return report(kFail, "the child is not listed in the namespace's snapshot");
        if (!giveNextIdentifier(listed))
            return report(kSkip,
                          std::string("ns_last_pid cannot be written: ") + std::strerror(errno));
        const pid_t newcomer = startSleeper();
        if (newcomer <= 0)
            return report(kFail, "fork failed");
        const auto newcomerStart = startTime(newcomer);
        if (newcomer != listed || newcomerStart != listedStart) {
            ::kill(newcomer, SIGKILL);
            reapPromptly(newcomer);
            if (newcomer != listed)
                return report(kFail, "the newcomer did not get the freed identifier");
            continue; // a tick passed in between: again
        }
        const auto outcome = termination::terminate(row->Entry().th32ProcessID, 200);
        const bool survived = !reapChild(newcomer, 200).has_value();
        ::kill(newcomer, SIGKILL);
        reapChild(newcomer, 5000);
        if (!survived)
            return report(kFail, "the stale row ended a newcomer of the same clock tick");
        if (outcome != termination::Outcome::Gone)
            return report(kFail, "the stale row was not refused as gone");
        return report(kPass, "newcomer on pid " + std::to_string(newcomer) + " in tick " +
                                 std::to_string(*newcomerStart) + " left alone (attempt " +
                                 std::to_string(attempt + 1) + ")");
    }
    return report(kSkip, "no newcomer started within the listed child's clock tick in " +
                             std::to_string(kAttempts) + " tries");
}

// The stale case, as the namespace's first process.
int stale()
{
    const pid_t listed = startSleeper();
    if (listed < 0)
        return report(kFail, "fork failed");
    ProcessRows rows;
    rows.fill();
    const procObject *row = rowOf(rows, listed);
    const auto listedStart = startTime(listed);
    if (!row || !listedStart) {
        ::kill(listed, SIGKILL);
        reapChild(listed, 5000);
        return report(kFail, "the child is not listed in the namespace's snapshot");
    }

    // Ended and reaped without the program.
    ::kill(listed, SIGKILL);
    if (!reapChild(listed, 5000))
        return report(kFail, "the listed child was not reaped");

    // Start times count clock ticks: a newcomer in the same tick could not be told
    // apart, which a real reuse, after a whole cycle of identifiers, never is.
    waitUntil([&] { return ticksSinceBoot() > *listedStart + 1; }, 500);

    if (!giveNextIdentifier(listed))
        return report(kSkip, std::string("ns_last_pid cannot be written: ") + std::strerror(errno));
    const pid_t newcomer = startSleeper();
    if (newcomer != listed) {
        if (newcomer > 0) {
            ::kill(newcomer, SIGKILL);
            reapChild(newcomer, 5000);
        }
        return report(kFail, "the newcomer did not get the freed identifier");
    }

    const auto staleOutcome = termination::terminate(row->Entry().th32ProcessID, 200);
    const bool survived = !reapChild(newcomer, 200).has_value();

    // The same call does end the newcomer once a snapshot has listed it.
    rows.freeObjects();
    rows.clear();
    rows.fill();
    const auto freshOutcome = termination::terminate(static_cast<DWORD>(newcomer), 2000);
    const auto status = reapChild(newcomer, 5000);
    if (!status) {
        ::kill(newcomer, SIGKILL);
        reapChild(newcomer, 5000);
    }

    if (staleOutcome != termination::Outcome::Gone)
        return report(kFail, "the stale row was not refused as gone");
    if (!survived)
        return report(kFail, "the stale row ended the newcomer");
    if (freshOutcome != termination::Outcome::Ended || !status || !WIFSIGNALED(*status) ||
        WTERMSIG(*status) != SIGKILL)
        return report(kFail, "a fresh row did not end the newcomer");
    return report(kPass, "stale row refused, newcomer on pid " + std::to_string(newcomer) +
                             " left alone, then ended from a fresh row");
}

} // namespace

int main(int argc, char *argv[])
{
    const bool sameTickCase = argc > 1 && std::string(argv[1]) == "same-tick";
    pidns::runInPrivateNamespace(sameTickCase ? sameTick : stale);
}
