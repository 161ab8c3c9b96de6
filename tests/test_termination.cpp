// Ending processes: only children of this test, by their identifier.

#include "Child.h"
#include "ProcessRows.h"
#include "Termination.h"
#include "platform/winapi.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using termination::Outcome;

namespace {

// The row of a process in a fresh snapshot, as the window would find it.
const procObject *rowOf(const ProcessRows &rows, pid_t pid)
{
    for (int i = 0; i < rows.rowCount(); ++i)
        if (rows.object(i)->Entry().th32ProcessID == static_cast<DWORD>(pid))
            return rows.object(i);
    return nullptr;
}

bool killedBySigkill(const std::optional<int> &status)
{
    return status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL;
}

// An identifier the system could give but no process holds now.
DWORD freeIdentifier()
{
    DWORD pidMax = 32768;
    std::ifstream("/proc/sys/kernel/pid_max") >> pidMax;
    for (DWORD pid = pidMax - 1; pid > 300; --pid)
        if (::access(("/proc/" + std::to_string(pid)).c_str(), F_OK) != 0)
            return pid;
    return 0;
}

} // namespace

TEST(Terminate, EndsTheListedChild)
{
    Child child({"sleep", "30"});
    ASSERT_TRUE(child.started());
    ProcessRows rows;
    rows.fill();
    const procObject *row = rowOf(rows, child.pid());
    ASSERT_NE(row, nullptr);
    const int pidfds = openPidfds();
    EXPECT_EQ(termination::terminate(row->Entry().th32ProcessID), Outcome::Ended);
    EXPECT_EQ(openPidfds(), pidfds) << "the process handle is closed";
    EXPECT_TRUE(killedBySigkill(child.reap(5000)));
}

// Linux lists an ended process until its parent reaps it; within its time the wait
// lasts until then, so a refresh right after no longer lists it.
TEST(Terminate, WaitOutlastsTheReapingOfAnOrdinaryChild)
{
    Child child({"sleep", "30"});
    ASSERT_TRUE(child.started());
    ProcessRows rows;
    rows.fill();
    const procObject *row = rowOf(rows, child.pid());
    ASSERT_NE(row, nullptr);
    const auto pid = child.pid();
    std::optional<int> status;
    std::thread parent([&] { status = child.reap(10000); }); // reaps it as it ends
    EXPECT_EQ(termination::terminate(row->Entry().th32ProcessID, 5000), Outcome::Ended);
    ProcessRows after;
    after.fill();
    EXPECT_EQ(rowOf(after, pid), nullptr) << "still listed after the wait";
    parent.join();
    EXPECT_TRUE(killedBySigkill(status));
}

TEST(Terminate, EndsOnlyTheRowsOwnProcess)
{
    Child first({"sleep", "30"});
    Child second({"sleep", "30"});
    ASSERT_TRUE(first.started() && second.started());
    ProcessRows rows;
    rows.fill();
    const procObject *row = rowOf(rows, second.pid());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(termination::terminate(row->Entry().th32ProcessID, 5000), Outcome::Ended);
    EXPECT_TRUE(killedBySigkill(second.reap(5000)));
    EXPECT_FALSE(first.reap(50).has_value()) << "the other instance still runs";
}

TEST(Terminate, IdentifiersThatEndNothing)
{
    Child reaped({"sleep", "30"});
    ASSERT_TRUE(reaped.started());
    ProcessRows rows;
    rows.fill();
    const DWORD reapedPid = static_cast<DWORD>(reaped.pid());
    ASSERT_NE(rowOf(rows, reaped.pid()), nullptr);
    ::kill(reaped.pid(), SIGKILL);
    ASSERT_TRUE(reaped.reap(5000).has_value());

    const DWORD freePid = freeIdentifier();
    ASSERT_NE(freePid, 0u);
    const struct {
        const char *what;
        DWORD pid;
        Outcome expected;
    } cases[] = {
        {"0, the idle pseudo-process", 0, Outcome::Invalid},
        {"0xFFFFFFFF, -1 as a pid", 0xFFFFFFFFu, Outcome::Invalid},
        {"2^31, negative as a pid", 0x80000000u, Outcome::Invalid},
        {"a free identifier", freePid, Outcome::Gone},
        {"a child ended and reaped since the snapshot", reapedPid, Outcome::Gone},
    };
    const int pidfds = openPidfds();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(termination::terminate(c.pid), c.expected);
        EXPECT_EQ(openPidfds(), pidfds);
    }
}

// An identifier at or above 2^31 read as a pid_t is negative, which a signal call takes
// as a process group. The child leads its own group; the identifier that would name
// that group must leave it alone.
TEST(Terminate, IdentifierOfAGroupLeavesTheGroupAlone)
{
    Child child({"setsid", "sleep", "30"});
    ASSERT_TRUE(child.started());
    const DWORD asGroup = static_cast<DWORD>(-static_cast<long>(child.pid()));
    EXPECT_EQ(termination::terminate(asGroup), Outcome::Invalid);
    EXPECT_FALSE(child.reap(100).has_value()) << "the group was signalled";
}

TEST(Terminate, ProcessNotInTheLatestSnapshotCannotBeOpened)
{
    ProcessRows rows;
    rows.fill();
    Child child({"sleep", "30"});
    ASSERT_TRUE(child.started());
    ASSERT_EQ(rowOf(rows, child.pid()), nullptr);
    const int pidfds = openPidfds();
    EXPECT_EQ(OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(child.pid())), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_FOUND);
    EXPECT_EQ(termination::terminate(static_cast<DWORD>(child.pid())), Outcome::Gone);
    EXPECT_EQ(openPidfds(), pidfds);
    EXPECT_FALSE(child.reap(100).has_value());

    rows.freeObjects();
    rows.clear();
    rows.fill();
    ASSERT_NE(rowOf(rows, child.pid()), nullptr);
    EXPECT_EQ(termination::terminate(static_cast<DWORD>(child.pid())), Outcome::Ended);
    EXPECT_TRUE(killedBySigkill(child.reap(5000)));
}

TEST(Terminate, HandlesAreRefusedOnceClosed)
{
    Child child({"sleep", "30"});
    ASSERT_TRUE(child.started());
    ProcessRows rows;
    rows.fill();
    const HANDLE h = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(child.pid()));
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(TerminateProcess(h, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_FALSE(child.reap(50).has_value());

    const HANDLE query = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(child.pid()));
    ASSERT_NE(query, nullptr);
    EXPECT_FALSE(TerminateProcess(query, 0)) << "opened without terminate access";
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(CloseHandle(query));
    EXPECT_FALSE(child.reap(50).has_value());
}

// Out of descriptors, the process cannot be opened to be ended: a failure of the system,
// which must not read as a process that has gone. With no descriptor free, then one,
// then two..., every attempt until the kill goes through must report Failed and leave
// the child running.
TEST(Terminate, OutOfDescriptorsIsAFailureNotGone)
{
    Child child({"sleep", "30"});
    ASSERT_TRUE(child.started());
    ProcessRows rows;
    rows.fill();
    const procObject *row = rowOf(rows, child.pid());
    ASSERT_NE(row, nullptr);
    const DWORD pid = row->Entry().th32ProcessID;
    const int pidfds = openPidfds();

    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    int highest = 0;
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd"))
        highest = std::max(highest, std::stoi(entry.path().filename().string()));
    rlimit tight = before;
    tight.rlim_cur = static_cast<rlim_t>(highest + 16);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    std::vector<int> fillers;
    for (int fd; (fd = ::fcntl(0, F_DUPFD_CLOEXEC, 0)) >= 0;)
        fillers.push_back(fd);
    const int fillError = errno;

    std::vector<Outcome> outcomes;
    for (std::size_t free = 0; free <= 8 && fillers.size() >= free; ++free) {
        for (std::size_t i = 0; i < free; ++i) {
            ::close(fillers.back());
            fillers.pop_back();
        }
        outcomes.push_back(termination::terminate(pid));
        if (outcomes.back() == Outcome::Ended)
            break;
        for (std::size_t i = 0; i < free; ++i)
            fillers.push_back(::fcntl(0, F_DUPFD_CLOEXEC, 0));
    }
    for (const int fd : fillers)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &before);

    ASSERT_EQ(fillError, EMFILE);
    ASSERT_FALSE(outcomes.empty());
    EXPECT_EQ(outcomes.back(), Outcome::Ended) << "no kill went through with 8 descriptors free";
    for (std::size_t free = 0; free + 1 < outcomes.size(); ++free)
        EXPECT_EQ(outcomes[free], Outcome::Failed) << "with " << free << " descriptors free";
    EXPECT_GT(outcomes.size(), 1u) << "a kill went through with no descriptor free";
    EXPECT_TRUE(killedBySigkill(child.reap(5000)));
    EXPECT_EQ(openPidfds(), pidfds);
}

// A signal interrupts the wait's poll; the wait still ends by its deadline. Signals keep
// coming every 20 ms, up to 200 of them: a 100 ms wait must end long before they stop.
TEST(Wait, EndsByItsDeadlineWhileSignalsInterruptIt)
{
    Child child({"sleep", "30"});
    ASSERT_TRUE(child.started());
    const HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(child.pid()));
    ASSERT_NE(h, nullptr);
    struct sigaction quiet {
    }, before{};
    quiet.sa_handler = [](int) {};
    ::sigemptyset(&quiet.sa_mask); // no SA_RESTART: the poll sees EINTR
    ASSERT_EQ(::sigaction(SIGUSR1, &quiet, &before), 0);

    constexpr int kSignals = 200;
    std::atomic<bool> waited{false};
    int sent = 0;
    const pthread_t waiter = ::pthread_self();
    std::thread signaller([&] {
        while (!waited && sent < kSignals) {
            ::usleep(20000);
            if (!waited && ::pthread_kill(waiter, SIGUSR1) == 0)
                ++sent;
        }
    });
    const DWORD result = WaitForSingleObject(h, 100);
    waited = true;
    signaller.join();
    ::sigaction(SIGUSR1, &before, nullptr);
    CloseHandle(h);
    EXPECT_EQ(result, WAIT_TIMEOUT);
    EXPECT_LT(sent, kSignals) << "the wait outlasted " << kSignals << " signals 20 ms apart";
    EXPECT_GT(sent, 0) << "no signal reached the wait";
}

// The wait holds a descriptor of its own while it waits; a program started meanwhile
// (as the help opener may be) must not inherit it.
TEST(Wait, AProgramStartedDuringTheWaitHoldsNoPidfd)
{
    Child target({"sleep", "30"});
    ASSERT_TRUE(target.started());
    const HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(target.pid()));
    ASSERT_NE(h, nullptr);
    const int held = openPidfds();
    DWORD result = WAIT_FAILED;
    std::thread waiter([&] { result = WaitForSingleObject(h, 20000); });
    const bool waiting = waitUntil([&] { return openPidfds() > held; }, 5000);

    char report[] = "/tmp/zembrot-fds-XXXXXX";
    const int reportFd = ::mkstemp(report);
    ::close(reportFd);
    {
        Child lister(
            {"sh", "-c", "for f in /proc/$$/fd/*; do readlink \"$f\"; done > \"$0\"", report});
        EXPECT_TRUE(lister.started());
        EXPECT_TRUE(lister.reap(5000).has_value());
    }
    ::kill(target.pid(), SIGKILL);
    EXPECT_TRUE(target.reap(5000).has_value());
    waiter.join();
    CloseHandle(h);

    std::ifstream in(report);
    std::string inherited, line;
    int lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        if (line == "anon_inode:[pidfd]" || line.rfind("pidfd:", 0) == 0)
            inherited += line + " ";
    }
    ::unlink(report);
    ASSERT_TRUE(waiting) << "the wait never held a descriptor of its own";
    EXPECT_EQ(result, WAIT_OBJECT_0);
    EXPECT_GE(lines, 3) << "the program listed no descriptors";
    EXPECT_EQ(inherited, "") << "a descriptor of the wait leaked into the program";
}

namespace {

// Runs a helper that checks a case in namespaces of its own and reports one line: PASS,
// SKIP or FAIL with the reason. Skips with its reason, fails unless it passed.
void runNamespaceHelper(const char *helper, const char *which)
{
    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::execl(helper, helper, which, static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string report;
    pollfd p{out[0], POLLIN, 0};
    char buf[256];
    while (::poll(&p, 1, 40000) == 1) {
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0)
            break;
        report.append(buf, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    auto status = reapChild(pid, 40000);
    if (!status) {
        ::kill(pid, SIGKILL);
        status = reapChild(pid, 5000);
        FAIL() << "the helper did not finish: " << report;
    }
    std::printf("%s", report.c_str());
    if (report.rfind("SKIP", 0) == 0)
        GTEST_SKIP() << report;
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << report;
    EXPECT_EQ(report.rfind("PASS", 0), 0u) << report;
}

} // namespace

// The stale-row check for real: inside a private PID namespace a listed process is
// ended and reaped behind the program's back, a newcomer is given its identifier, and
// the stale row must leave the newcomer alone.
TEST(Terminate, StaleRowLeavesANewcomerWithItsIdentifierAlone)
{
    runNamespaceHelper(ZEMBROT_PIDNS_HELPER, "stale");
}

// The same, with the newcomer started in the clock tick the listed process started in,
// so that their start times are equal.
TEST(Terminate, StaleRowLeavesANewcomerOfTheSameClockTickAlone)
{
    runNamespaceHelper(ZEMBROT_PIDNS_HELPER, "same-tick");
}

// The list read from a /proc of another PID namespace: a row ends the listed process
// or nothing, never the process that holds its number in the program's namespace.
TEST(Terminate, RowsFromAnAncestorNamespacesProcEndNoBystander)
{
    runNamespaceHelper(ZEMBROT_PIDNS_FOREIGN, "ancestor-proc");
}

TEST(Terminate, RowsFromAContainersProcEndNoBystander)
{
    runNamespaceHelper(ZEMBROT_PIDNS_FOREIGN, "container-proc");
}
