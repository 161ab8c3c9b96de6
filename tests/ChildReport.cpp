/*
 * Forks children for tests and bounds how long the parent waits for them. In run the child writes
 * to a pipe while the parent polls it until end of file or the deadline, then leaves the exit to
 * reap. gatedChild makes processes that sit in a blocking read until their gate closes, and alive
 * and stayAlive look at processes through /proc.
 */
#include "ChildReport.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <thread>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace childreport {

bool reap(pid_t pid, std::chrono::milliseconds timeout, int *status)
{
    int st = 0;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const pid_t r = ::waitpid(pid, &st, WNOHANG);
        // Any error but EINTR, such as ECHILD for a pid that is no child, stops the polling with
        // false.
        if (r == pid || (r < 0 && errno != EINTR)) {
            if (status)
                *status = st;
            return r == pid;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
    if (status)
        *status = st;
    return false;
}

void closeAllBut(int keep)
{
    // Descriptors 0 to 2 stay open: with keep 7, the two calls close 3 to 6, then 8 and up.
    if (keep > 3)
        ::close_range(3, static_cast<unsigned>(keep) - 1, 0);
    ::close_range(static_cast<unsigned>(keep) + 1, ~0u, 0);
}

void waitForGate(int gateRead)
{
    char c;
    while (::read(gateRead, &c, 1) < 0 && errno == EINTR) {
    }
}

pid_t gatedChild(int gateRead)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The child inherits the gate's write end if the parent holds it; left open here, it would
        // keep the child's own read from ever seeing end of file.
        closeAllBut(gateRead);
        waitForGate(gateRead);
        ::_exit(0);
    }
    return pid;
}

bool alive(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return false;
    // The name may itself hold parentheses, so the last one counts: in "12 (a) b) S" it is at
    // index 8 and the state at 10.
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z' &&
           line[close + 2] != 'X';
}

bool stayAlive(std::initializer_list<pid_t> pids)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
    do {
        for (const pid_t pid : pids) {
            if (!alive(pid))
                return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < until);
    return true;
}

Result run(const Body &body, std::chrono::seconds timeout)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {"FAIL: no pipe", false, 0};
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return {"FAIL: no fork", false, 0};
    }
    if (child == 0) {
        ::close(fds[0]);
        const std::string verdict = body(fds[1]);
        std::size_t done = 0;
        while (done < verdict.size()) {
            const ssize_t n = ::write(fds[1], verdict.data() + done, verdict.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);

    Result result;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    char buf[512];
    for (;;) {
        // Recomputed on each pass, so interrupted polls and piecemeal reports cannot stretch the
        // total.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd pfd{fds[0], POLLIN, 0};
        const int ready = ::poll(&pfd, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break; // every writer has closed it
        result.report.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // End of file can come before the child has exited, so even a spent deadline leaves it 100 ms
    // before reap kills it.
    result.finished = reap(child, std::max(left, std::chrono::milliseconds(100)), &result.status);
    return result;
}

} // namespace childreport
