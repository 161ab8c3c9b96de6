#include "PidNamespace.h"

#include "Child.h"
#include "ProcessRows.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pidns {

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
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        for (;;)
            ::pause();
    }
    return pid;
}

bool giveNextIdentifier(pid_t pid)
{
    std::ofstream last("/proc/sys/kernel/ns_last_pid");
    last << (pid - 1);
    last.flush();
    return static_cast<bool>(last);
}

const procObject *rowOf(const ProcessRows &rows, pid_t pid)
{
    for (int i = 0; i < rows.rowCount(); ++i)
        if (rows.object(i)->Entry().th32ProcessID == static_cast<DWORD>(pid))
            return rows.object(i);
    return nullptr;
}

void runInPrivateNamespace(const std::function<int()> &body)
{
    if (::geteuid() != 0)
        std::exit(report(kSkip, "needs root for a PID namespace of its own"));
    if (::unshare(CLONE_NEWPID | CLONE_NEWNS) != 0)
        std::exit(report(kSkip, std::string("unshare refused: ") + std::strerror(errno)));
    const pid_t first = ::fork();
    if (first < 0)
        std::exit(
            report(kSkip, std::string("no process in the new namespace: ") + std::strerror(errno)));
    if (first == 0) {
        // If this program dies, the namespace goes with it. (Its parent is outside the
        // namespace, so getppid() reads 0 here and cannot tell whether it already has.)
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            std::exit(report(kSkip, std::string("mounts cannot be made private: ") +
                                        std::strerror(errno)));
        if (::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
            std::exit(report(kSkip, std::string("no /proc of its own: ") + std::strerror(errno)));
        std::exit(body());
    }
    auto status = reapChild(first, 30000);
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

} // namespace pidns
