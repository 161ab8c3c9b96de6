#pragma once
// A child process of the test, the only kind of process a test may end. Started with
// fork and exec; the constructor returns once the exec has happened, so a snapshot
// taken after it lists the new program's name. Whatever is left of it is killed by its
// identifier and reaped when the object goes.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

class Child {
public:
    explicit Child(const std::vector<std::string> &argv);
    ~Child();
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    pid_t pid() const { return mPid; }
    bool started() const { return mPid > 0; }

    // Waits up to timeoutMs for it to end and reaps it: its wait status, or nullopt when
    // it is still running.
    std::optional<int> reap(int timeoutMs);

private:
    pid_t mPid = -1;
    bool mReaped = false;
};

// Polls done every few milliseconds until it holds or timeoutMs have passed; whether it
// held.
bool waitUntil(const std::function<bool()> &done, int timeoutMs);

// Waits up to timeoutMs for a child of this process to end and reaps it.
std::optional<int> reapChild(pid_t pid, int timeoutMs);

// The pidfds this process holds open now (descriptors on the pidfd inode).
int openPidfds();
