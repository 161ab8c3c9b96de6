/*
 * Runs test processes through fork and exec, and collects their wait statuses without blocking in
 * waitpid. The constructor waits for the pipe's answer before it returns; reap and the destructor
 * go through reapChild, which polls by way of waitUntil. mPid and mReaped together say whether a
 * process is left to signal, and mPid is -1 when none started.
 */
#include "Child.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

Child::Child(const std::vector<std::string> &argv)
{
    // The pipe closes on exec: end of file says the exec happened, a byte says it failed.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return;
    std::vector<char *> args;
    for (const auto &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::execvp(args[0], args.data());
        const char failed = 1;
        (void)!::write(fds[1], &failed, 1);
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return;
    }
    mPid = pid;
    pollfd p{fds[0], POLLIN, 0};
    char byte = 0;
    // poll also returns 1 on hangup, so read tells the cases apart: 0 is the exec, 1 is the
    // failure byte, and five silent seconds count as a failed start.
    const bool execd = ::poll(&p, 1, 5000) == 1 && ::read(fds[0], &byte, 1) == 0;
    ::close(fds[0]);
    if (!execd) {
        ::kill(mPid, SIGKILL);
        reap(5000);
        mPid = -1;
    }
}

Child::~Child()
{
    if (mPid > 0 && !mReaped) {
        // Still our unreaped child, so the identifier cannot have passed to another.
        ::kill(mPid, SIGKILL);
        reap(5000);
    }
}

std::optional<int> Child::reap(int timeoutMs)
{
    if (mPid <= 0 || mReaped)
        return std::nullopt;
    const auto status = reapChild(mPid, timeoutMs);
    // A timeout leaves this false, so the caller can reap again and the destructor still kills.
    mReaped = status.has_value();
    return status;
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::optional<int> reapChild(pid_t pid, int timeoutMs)
{
    std::optional<int> status;
    waitUntil(
        [&] {
            int s = 0;
            const pid_t r = ::waitpid(pid, &s, WNOHANG);
            if (r == pid)
                status = s;
            // An error other than EINTR, such as ECHILD, ends the wait at once with status still
            // empty.
            return r == pid || (r < 0 && errno != EINTR);
        },
        timeoutMs);
    return status;
}

int openPidfds()
{
    int count = 0;
    DIR *dir = ::opendir("/proc/self/fd");
    if (!dir)
        return -1;
    while (const dirent *de = ::readdir(dir)) {
        char target[64] = {};
        const std::string path = std::string("/proc/self/fd/") + de->d_name;
        // readlink adds no terminator; the byte held back keeps the zeroed buffer a C string.
        if (::readlink(path.c_str(), target, sizeof target - 1) > 0 &&
            ::strcmp(target, "anon_inode:[pidfd]") == 0)
            ++count;
    }
    ::closedir(dir);
    return count;
}
