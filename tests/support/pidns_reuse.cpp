// Checks that a stale row never ends a newcomer that took its identifier, for real:
// in a private PID namespace with its own /proc. Run by test_termination as a child;
// prints one line, PASS, SKIP or FAIL with the reason, and exits 0 on PASS, 77 on SKIP.
//
// This program unshares its PID and mount namespaces and forks the namespace's first
// process, which mounts a fresh /proc, lists a child, ends and reaps it without the
// program, starts a newcomer on the freed identifier through ns_last_pid, and tries to
// end the stale row. Everything in the namespace dies with its first process.

#include "Child.h"
#include "ProcessRows.h"
#include "Termination.h"

#include <cerrno>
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
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kPass = 0;
constexpr int kFail = 1;
constexpr int kSkip = 77;

int report(int code, const std::string &text)
{
    std::printf("%s %s\n", code == kPass ? "PASS" : code == kSkip ? "SKIP" : "FAIL", text.c_str());
    std::fflush(stdout);
    return code;
}

pid_t startSleeper()
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (;;)
            ::pause();
    }
    return pid;
}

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

bool giveNextIdentifier(pid_t pid)
{
    std::ofstream last("/proc/sys/kernel/ns_last_pid");
    last << (pid - 1);
    last.flush();
    return static_cast<bool>(last);
}

// Runs as the namespace's first process.
int insideNamespace()
{
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return report(kSkip, std::string("mounts cannot be made private: ") + std::strerror(errno));
    if (::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
        return report(kSkip, std::string("no /proc of its own: ") + std::strerror(errno));

    const pid_t listed = startSleeper();
    if (listed < 0)
        return report(kFail, "fork failed");
    ProcessRows rows;
    rows.fill();
    const procObject *row = nullptr;
    for (int i = 0; i < rows.rowCount(); ++i)
        if (rows.object(i)->Entry().th32ProcessID == static_cast<DWORD>(listed))
            row = rows.object(i);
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

int main()
{
    if (::geteuid() != 0)
        return report(kSkip, "needs root for a PID namespace of its own");
    if (::unshare(CLONE_NEWPID | CLONE_NEWNS) != 0)
        return report(kSkip, std::string("unshare refused: ") + std::strerror(errno));
    const pid_t first = ::fork();
    if (first < 0)
        return report(kSkip,
                      std::string("no process in the new namespace: ") + std::strerror(errno));
    if (first == 0) {
        // If this program dies, the namespace goes with it. (Its parent is outside the
        // namespace, so getppid() reads 0 here and cannot tell whether it already has.)
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        std::exit(insideNamespace());
    }
    auto status = reapChild(first, 15000);
    if (!status) {
        ::kill(first, SIGKILL);
        reapChild(first, 5000);
    }
    // Past unshare this process can start no thread, which a sanitizer's exit-time leak
    // check needs; the namespace's first process ran that check for the work done.
    ::_exit(!status              ? report(kFail, "the namespace's first process did not finish")
            : WIFEXITED(*status) ? WEXITSTATUS(*status)
                                 : report(kFail, "the namespace's first process was killed"));
}
