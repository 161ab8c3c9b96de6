#pragma once
// Runs a test's body in a forked child of its own and brings back what it found, with
// every wait bounded and the child always reaped. For checks that change the process
// for good (a private mount, a lower uid, a new PID namespace).

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>

#include <sys/types.h>

namespace childreport {

// The child's verdict: "OK" when every check held, "SKIP: why" when the machine does not
// allow the setting, anything else (nothing at all, when it died) is a failure.
using Body = std::function<std::string(int reportFd)>;

struct Result {
    std::string report;    // what the child wrote
    bool finished = false; // it ended by itself within the time given
    int status = 0;        // its wait status when it finished
};

// Forks, runs body in the child and writes its verdict to a pipe, then _exits (no
// destructors, no leak check of the copy). The parent reads the verdict and reaps the
// child; a child still running after timeout is killed by its pid and reaped. The body
// gets the pipe's write end so that its own children can close it.
Result run(const Body &body, std::chrono::seconds timeout);

// Waits for a child of this process to end, polling up to timeout; kills it by its pid
// and reaps it when it does not end in time. Returns whether it ended by itself.
bool reap(pid_t pid, std::chrono::milliseconds timeout, int *status = nullptr);

// Closes every descriptor of a new child but keep, so that it holds no pipe end of
// anyone else's.
void closeAllBut(int keep);
// Blocks until every write end of the gate is closed.
void waitForGate(int gateRead);
// Forks a child that waits until every write end of its gate is closed (its holders
// closed it or ended), so it never outlives the process of the test that holds it.
pid_t gatedChild(int gateRead);

// Whether one of the test's processes is alive: listed in /proc and not a zombie.
bool alive(pid_t pid);
// Whether all of the test's processes stay alive for a while: a signal is delivered at
// once, but its target takes a moment to end, so a check right away misses it.
bool stayAlive(std::initializer_list<pid_t> pids);

} // namespace childreport
