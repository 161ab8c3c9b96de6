// Checks that a row read from a /proc of another PID namespace than the program's ends
// the listed process or nothing, never the process that holds the same number in the
// program's own namespace. Run by test_termination as a child; prints one line, PASS,
// SKIP or FAIL with the reason, and exits 0 on PASS, 77 on SKIP.
//
// Both cases run in a private PID and mount namespace A with its own /proc, whose
// first process sets the stage:
//   ancestor-proc: the program runs in a PID namespace C below A but still sees A's
//     /proc (as after "unshare -p -f" without --mount-proc). The listed process holds
//     number N in A and is not in C; a bystander holds N in C.
//   container-proc: the program stays in A but enters only the mount namespace of a
//     container C below A, with C's /proc (as after "nsenter -m"). The listed process
//     holds N in C; a bystander holds N in A.
// The program lists the processes, finds the row numbered N and ends it; the bystander
// must survive.

#include "Child.h"
#include "PidNamespace.h"
#include "ProcessRows.h"
#include "Termination.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using pidns::giveNextIdentifier;
using pidns::kFail;
using pidns::kPass;
using pidns::kSkip;
using pidns::report;
using pidns::startSleeper;

bool alive(pid_t child)
{
    int status = 0;
    return ::waitpid(child, &status, WNOHANG) == 0;
}

// Lists the processes, as the window does, and ends the row numbered listed. Returns
// how it went as a process exit code: 0 when the row was found and the call made, 3
// when no row holds that number.
int endRow(pid_t listed, termination::Outcome *outcome)
{
    ProcessRows rows;
    rows.fill();
    if (!pidns::rowOf(rows, listed))
        return 3;
    *outcome = termination::terminate(static_cast<DWORD>(listed), 200);
    return 0;
}

const char *outcomeName(int code)
{
    static const char *const names[] = {"Ended", "Gone", "Denied", "Invalid", "Failed"};
    return code >= 0 && code < 5 ? names[code] : "no row numbered as the listed process";
}

// Runs body in a child and gives its exit code (-1 when it did not end by itself).
template <typename F> int inChild(F body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::_exit(body());
    }
    const auto status = reapChild(pid, 15000);
    if (!status) {
        ::kill(pid, SIGKILL);
        reapChild(pid, 5000);
        return -1;
    }
    return WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

// The program's result: the outcome's number, or 10 + a reason it could not try.
int programResult(int code, termination::Outcome outcome)
{
    return code == 0 ? static_cast<int>(outcome) : 10 + code;
}

int verdict(int result, bool bystanderAlive, const std::string &listed)
{
    if (result < 0 || result >= 10)
        return report(kFail, std::string("the program could not end the row: ") +
                                 outcomeName(result >= 10 ? 99 : -1));
    const std::string what = std::string("outcome ") + outcomeName(result);
    if (!bystanderAlive)
        return report(kFail, what + ": the bystander holding the listed number here was ended");
    return report(kPass, what + "; the bystander lives" + listed);
}

// The program in a PID namespace below this one, reading this one's /proc.
int ancestorProc()
{
    const pid_t listed = startSleeper(); // number N here
    if (listed < 0)
        return report(kFail, "fork failed");
    // The first process of the namespace below, and the program: its /proc is still
    // the outer one.
    const auto program = [&] {
        if (!giveNextIdentifier(listed))
            return 20;
        const pid_t bystander = startSleeper(); // number N in the program's namespace
        if (bystander != listed)
            return 21;
        termination::Outcome outcome{};
        const int code = endRow(listed, &outcome);
        const bool survived = alive(bystander);
        ::kill(bystander, SIGKILL);
        reapChild(bystander, 5000);
        return survived ? programResult(code, outcome) : 30;
    };
    // In a child: past unshare a process can start no thread, which a sanitizer's
    // exit-time leak check needs; a child ends with _exit, without that check.
    const int result = inChild([&] {
        if (::unshare(CLONE_NEWPID) != 0)
            return 22;
        return inChild(program);
    });
    const bool listedAlive = alive(listed);
    ::kill(listed, SIGKILL);
    reapChild(listed, 5000);
    if (result >= 20 && result <= 22)
        return report(kSkip, result == 22 ? "no nested PID namespace"
                                          : "the bystander could not be given the listed number");
    if (result == static_cast<int>(termination::Outcome::Ended) && listedAlive)
        return report(kFail, "outcome Ended, but the listed process still runs");
    return verdict(
        result == 30 ? static_cast<int>(termination::Outcome::Ended) : result, result != 30,
        listedAlive ? ", the listed process was left alone" : ", the listed process ended");
}

// The program in this PID namespace, having entered only a container's mount namespace.
int containerProc()
{
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0)
        return report(kFail, "pipe failed");
    const pid_t bystander = startSleeper(); // number 2 here
    // The container: a PID and mount namespace of its own, with its own /proc, whose
    // second process is the listed one (number 2 there).
    const pid_t container = ::fork();
    if (container == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::unshare(CLONE_NEWPID | CLONE_NEWNS) != 0)
            ::_exit(1);
        const pid_t first = ::fork();
        if (first != 0) {
            int status = 0;
            while (::waitpid(first, &status, 0) < 0 && errno == EINTR) {
            }
            ::_exit(0);
        }
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
            ::_exit(1);
        const pid_t listed = startSleeper(); // number 2 in the container
        const char ok = listed == 2 ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        for (;;)
            ::pause(); // ended with its namespace
    }
    ::close(ready[1]);
    char ok = 0;
    pollfd wait{ready[0], POLLIN, 0};
    const bool started = ::poll(&wait, 1, 10000) == 1 && ::read(ready[0], &ok, 1) == 1 && ok == 'y';
    ::close(ready[0]);
    // The container's first process: the second child of the container process.
    pid_t containerInit = 0;
    {
        std::ifstream children("/proc/" + std::to_string(container) + "/task/" +
                               std::to_string(container) + "/children");
        children >> containerInit;
    }
    int result = -1;
    if (started && containerInit > 0 && bystander == 2) {
        const std::string mountNs = "/proc/" + std::to_string(containerInit) + "/ns/mnt";
        result = inChild([&] {
            termination::Outcome outcome{};
            endRow(0, &outcome); // binds the module while /proc is still this namespace's
            const int fd = ::open(mountNs.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 || ::setns(fd, CLONE_NEWNS) != 0)
                return 12;
            const int code = endRow(2, &outcome);
            return programResult(code, outcome);
        });
    }
    const bool bystanderAlive = alive(bystander);
    ::kill(bystander, SIGKILL);
    reapChild(bystander, 5000);
    ::kill(container, SIGKILL);
    reapChild(container, 5000);
    if (!started || containerInit <= 0 || bystander != 2)
        return report(kSkip, "the container or the bystander could not be set up");
    return verdict(result, bystanderAlive, "");
}

} // namespace

int main(int argc, char *argv[])
{
    const std::string which = argc > 1 ? argv[1] : "";
    if (which != "ancestor-proc" && which != "container-proc")
        return report(kFail, "unknown case " + which);
    pidns::runInPrivateNamespace(which == "ancestor-proc" ? ancestorProc : containerProc);
}
