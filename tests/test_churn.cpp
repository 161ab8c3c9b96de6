// The list refreshed over and over while a helper process of the test starts and ends
// thousands of short-lived processes: no crash, no leak, and every row a record of a
// process that existed under that identifier and name. ZEMBROT_CHURN_SECONDS sets how
// long it runs (20 by default).

#include "ChildReport.h"
#include "DisplayName.h"
#include "ProcessRows.h"
#include "procObject.h"
#include "procfs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <set>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

int churnSeconds()
{
    const char *text = std::getenv("ZEMBROT_CHURN_SECONDS");
    const int seconds = text ? std::atoi(text) : 20;
    return seconds > 0 && seconds <= 600 ? seconds : 20;
}

// A child of the test that forks short-lived children of its own and reaps them, a few
// at a time (some still running, some already ended and not yet reaped when a snapshot
// reads them), until the test closes its stop pipe, or at the latest after its time or
// count runs out. It reports how many it made through its count pipe.
class Churner {
public:
    explicit Churner(std::chrono::seconds limit)
    {
        int stop[2];
        int count[2];
        if (::pipe(stop) != 0 || ::pipe(count) != 0)
            return;
        const pid_t test = ::getpid();
        mPid = ::fork();
        if (mPid == 0) {
            ::close(stop[1]);
            ::close(count[0]);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != test)
                ::_exit(1);
            const long made = churn(stop[0], limit);
            if (::write(count[1], &made, sizeof made) < 0)
                ::_exit(1);
            ::_exit(0);
        }
        ::close(stop[0]);
        ::close(count[1]);
        mStop = stop[1];
        mCount = count[0];
    }

    // A test that stops early (a failed assertion) still ends and reaps it.
    ~Churner()
    {
        if (mPid > 0)
            stop();
    }
    Churner(const Churner &) = delete;
    Churner &operator=(const Churner &) = delete;

    pid_t pid() const { return mPid; }

    // Tells it to stop, waits (bounded) for its count and reaps it. -1 when it did not
    // end by itself.
    long stop()
    {
        ::close(mStop);
        long made = -1;
        pollfd pfd{mCount, POLLIN, 0};
        if (::poll(&pfd, 1, 10000) > 0 && ::read(mCount, &made, sizeof made) != sizeof made)
            made = -1;
        ::close(mCount);
        if (!childreport::reap(mPid, 10s))
            made = -1;
        mPid = -1;
        return made;
    }

private:
    static long churn(int stopFd, std::chrono::seconds limit)
    {
        constexpr int kInFlight = 16;
        constexpr long kMost = 1'000'000;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        long made = 0;
        int running = 0;
        while (made < kMost && std::chrono::steady_clock::now() < deadline) {
            pollfd pfd{stopFd, POLLIN, 0};
            if (::poll(&pfd, 1, 0) != 0)
                break; // the test closed it, or is gone
            if (running == kInFlight) {
                if (::waitpid(-1, nullptr, 0) > 0)
                    --running;
                continue;
            }
            const pid_t p = ::fork();
            if (p == 0) {
                // Live up to 2 ms, so some are caught running.
                const timespec nap{0, (made % 3) * 1'000'000L};
                ::nanosleep(&nap, nullptr);
                ::_exit(0);
            }
            if (p > 0) {
                ++made;
                ++running;
            }
            // Reap whatever has ended, leaving some ended-but-unreaped for a while.
            if (made % 4 == 0) {
                while (::waitpid(-1, nullptr, WNOHANG) > 0)
                    --running;
            }
        }
        while (running > 0 && ::waitpid(-1, nullptr, 0) > 0)
            --running;
        return made;
    }

    pid_t mPid = -1;
    int mStop = -1;
    int mCount = -1;
};

// Clock ticks since boot, as /proc writes a process's start time.
std::uint64_t bootTicks()
{
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    const auto hz = static_cast<std::uint64_t>(::sysconf(_SC_CLK_TCK));
    return static_cast<std::uint64_t>(now.tv_sec) * hz +
           static_cast<std::uint64_t>(now.tv_nsec) * hz / 1'000'000'000u;
}

// A /proc file's text; empty once its process is gone (reading it then fails).
std::string readAll(const std::string &path)
{
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        text.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return n < 0 ? std::string() : text;
}

long pidMax()
{
    long value = 0;
    std::ifstream("/proc/sys/kernel/pid_max") >> value;
    return value;
}

struct Tally {
    long ownRows = 0;   // rows of the test's own processes checked against /proc
    long vanished = 0;  // ended between the snapshot and the check
    long takenOver = 0; // identifier already reused by a process started after it
};

// Checks a row of one of the test's own processes (which never exec) against /proc
// right after the snapshot: the same name, unless it has ended or its identifier went
// to a process started since the snapshot began.
void crossCheck(const PROCESSENTRY32 &e, std::uint64_t snapshotTicks, Tally &tally)
{
    ++tally.ownRows;
    const std::string dir = "/proc/" + std::to_string(e.th32ProcessID);
    const std::string stat = readAll(dir + "/stat");
    const auto fields = procfs::parseStat(stat);
    if (!fields) {
        ++tally.vanished;
        return;
    }
    const std::string cmdline = readAll(dir + "/cmdline");
    const auto name = procfs::processName(fields->comm, fields->flags, cmdline);
    if (name == e.szExeFile)
        return;
    if (fields->startTime >= snapshotTicks) {
        ++tally.takenOver;
        return;
    }
    ADD_FAILURE() << "row " << e.th32ProcessID << " says \"" << e.szExeFile << "\", /proc says \""
                  << name << "\"";
}

} // namespace

TEST(Churn, RefreshesStayConsistentWhileProcessesComeAndGo)
{
    const auto seconds = std::chrono::seconds(churnSeconds());
    const long maxPid = pidMax();
    ASSERT_GT(maxPid, 0);
    Churner churner(seconds + 30s);
    ASSERT_GT(churner.pid(), 0);
    const auto self = static_cast<DWORD>(::getpid());
    const auto churnerId = static_cast<DWORD>(churner.pid());

    Tally tally;
    long refreshes = 0;
    long churnRows = 0;
    ProcessRows rows;
    const auto until = std::chrono::steady_clock::now() + seconds;
    while (std::chrono::steady_clock::now() < until && !testing::Test::HasFailure()) {
        const auto snapshotTicks = bootTicks();
        rows.freeObjects();
        rows.clear();
        rows.fill();
        ++refreshes;
        ASSERT_EQ(procObject::liveCount(), rows.rowCount());

        std::set<DWORD> ids;
        std::vector<PROCESSENTRY32> own;
        for (int i = 0; i < rows.rowCount(); ++i) {
            const PROCESSENTRY32 e = rows.object(i)->Entry();
            ASSERT_EQ(e.dwSize, sizeof(PROCESSENTRY32));
            ASSERT_NE(std::memchr(e.szExeFile, '\0', MAX_PATH), nullptr);
            ASSERT_GT(e.th32ProcessID, 0u);
            ASSERT_LT(e.th32ProcessID, static_cast<DWORD>(maxPid));
            ASSERT_TRUE(ids.insert(e.th32ProcessID).second) << "listed twice: " << e.th32ProcessID;
            ASSERT_EQ(rows.text(i), displayname::of(e));
            if (e.th32ParentProcessID == churnerId)
                ++churnRows;
            if (e.th32ProcessID == self || e.th32ProcessID == churnerId ||
                e.th32ParentProcessID == churnerId)
                own.push_back(e);
        }
        ASSERT_TRUE(ids.count(self) && ids.count(churnerId));
        for (const auto &e : own)
            crossCheck(e, snapshotTicks, tally);
    }
    rows.freeObjects();
    rows.clear();
    EXPECT_EQ(procObject::liveCount(), 0);

    const long made = churner.stop();
    EXPECT_GT(made, 0) << "the churning process did not end by itself";
    EXPECT_GT(churnRows, 0) << "no snapshot caught a short-lived process";
    std::cout << "churn: " << seconds.count() << " s, " << refreshes << " refreshes, " << made
              << " processes started and ended, " << churnRows << " rows of them, " << tally.ownRows
              << " own rows checked (" << tally.vanished << " vanished, " << tally.takenOver
              << " identifiers taken over)\n";
    RecordProperty("refreshes", static_cast<int>(refreshes));
    RecordProperty("processes", static_cast<int>(made));
}
