// The model on a hostile or restricted system: broken and hidden /proc trees, and
// identifiers that must never reach a signal call.

#include "ChildReport.h"
#include "GuardedIdentifiers.h"
#include "ProcTree.h"
#include "ProcessRows.h"
#include "Termination.h"
#include "devices.h"
#include "procObject.h"
#include "procfs.h"

#include "platform/winapi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr uid_t kNobody = 65534;

// The module's test entry point that points its reader at another tree than /proc.
using SetRootFn = void (*)(const char *);
SetRootFn setRootEntry()
{
    char exe[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return nullptr;
    const fs::path module = fs::path(std::string(exe, static_cast<std::size_t>(n))).parent_path() /
                            platform::toolHelpModule();
    // The same file the binder loads, so the same loaded module.
    void *handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    return handle ? reinterpret_cast<SetRootFn>(::dlsym(handle, "ZembrotToolHelpSetRoot"))
                  : nullptr;
}

// Reads the rows of a tree through the module, the way the window does.
std::vector<PROCESSENTRY32> rowsOf(const std::string &root)
{
    static const SetRootFn setRoot = setRootEntry();
    if (!setRoot)
        return {};
    setRoot(root.c_str());
    std::vector<PROCESSENTRY32> entries;
    {
        ProcessRows rows;
        rows.fill();
        for (int i = 0; i < rows.rowCount(); ++i)
            entries.push_back(rows.object(i)->Entry());
        rows.freeObjects();
    }
    setRoot(nullptr);
    return entries;
}

bool listed(const std::vector<procfs::ProcessRecord> &records, pid_t pid)
{
    return std::any_of(records.begin(), records.end(),
                       [&](const auto &r) { return r.processId == static_cast<DWORD>(pid); });
}

std::string errnoText(const char *what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

} // namespace

using childreport::closeAllBut;
using childreport::gatedChild;
using childreport::stayAlive;
using childreport::waitForGate;

TEST(BrokenProcTree, ListsTheWholeProcessesAndSkipsTheRest)
{
    TempTree tree;
    ASSERT_FALSE(tree.path().empty());
    const auto dir = [&](const std::string &name) {
        fs::create_directory(tree.path() / name);
        return tree.path() / name;
    };
    writeFile(dir("100") / "stat", statLine(100, "good"));
    dir("101");                                                          // no stat at all
    writeFile(dir("102") / "stat", "nonsense");                          // not a stat line
    writeFile(dir("103") / "stat", "");                                  // empty
    writeFile(dir("104") / "stat", statLine(105, "elsewhere"));          // names another process
    writeFile(dir("4294967399") / "stat", statLine(4294967399, "wide")); // cut to 32 bits it is 103
    writeFile(dir("106") / "stat", statLine(106, "cut").substr(0, 30));  // cut short
    writeFile(tree.path() / "107", statLine(107, "file"));               // a file, not a directory
    fs::create_directory_symlink("100", tree.path() / "self");

    const auto records = procfs::readProcesses(tree.path());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].entry().th32ProcessID, 100u);
    EXPECT_STREQ(records[0].entry().szExeFile, "good");

    const auto rows = rowsOf(tree.path());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].th32ProcessID, 100u);
    EXPECT_EQ(procObject::liveCount(), 0);
}

TEST(BrokenProcTree, MissingRootGivesAnEmptyList)
{
    const std::string missing = (fs::temp_directory_path() / "zembrot-no-such-proc").string();
    ASSERT_FALSE(fs::exists(missing));
    EXPECT_TRUE(procfs::readProcesses(missing).empty());
    EXPECT_EQ(procfs::readStartTime(missing, ::getpid()), std::nullopt);
    EXPECT_NO_THROW(EXPECT_TRUE(rowsOf(missing).empty()));
    EXPECT_EQ(procObject::liveCount(), 0);
}

// A /proc that hides other users' processes (hidepid=2), read by an unprivileged user:
// the user's own processes are listed, the rest are not, and nothing fails.
TEST(RestrictedProc, HidePidListsOnlyTheUsersOwnProcesses)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a private /proc needs root";
    TempTree mountPoint;
    ASSERT_FALSE(mountPoint.path().empty());
    ASSERT_EQ(::chmod(mountPoint.path().c_str(), 0755), 0);
    const std::string dir = mountPoint.path();
    const SetRootFn setRoot = setRootEntry();
    ASSERT_NE(setRoot, nullptr);

    // Two fixture trees the user may only partly read: a root it may not open at all,
    // and a process whose cmdline it may not read (its name is the kernel's 15-byte cut).
    TempTree locked;
    TempTree partly;
    ASSERT_FALSE(locked.path().empty() || partly.path().empty());
    fs::create_directory(locked.path() / "100");
    writeFile(locked.path() / "100" / "stat", statLine(100, "locked"));
    ASSERT_EQ(::chmod(partly.path().c_str(), 0755), 0);
    fs::create_directory(partly.path() / "200");
    writeFile(partly.path() / "200" / "stat", statLine(200, "gnome-shell-cal"));
    writeFile(partly.path() / "200" / "cmdline",
              std::string("/usr/bin/gnome-shell-calendar\0", 30));
    ASSERT_EQ(::chmod((partly.path() / "200" / "cmdline").c_str(), 0600), 0);
    const auto asRoot = procfs::readProcesses(partly.path());
    ASSERT_EQ(asRoot.size(), 1u);
    ASSERT_STREQ(asRoot[0].entry().szExeFile, "gnome-shell-calendar");

    const auto result = childreport::run(
        [&](int) -> std::string {
            if (::unshare(CLONE_NEWNS) != 0)
                return "SKIP: " + errnoText("unshare(CLONE_NEWNS)");
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                return "SKIP: " + errnoText("private mounts");
            if (::mount("proc", dir.c_str(), "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                        "hidepid=2") != 0)
                return "SKIP: " + errnoText("mount proc hidepid=2");
            const pid_t parent = ::getppid();
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                return "FAIL: " + errnoText("dropping to uid 65534");
            // An ordinary process of the user, visible to the user's others.
            ::prctl(PR_SET_DUMPABLE, 1);

            int gate[2];
            if (::pipe(gate) != 0)
                return "FAIL: no pipe";
            const pid_t sibling = gatedChild(gate[0]);
            ::close(gate[0]);

            std::string failures;
            const auto records = procfs::readProcesses(dir);
            const auto rows = rowsOf(dir);
            ::close(gate[1]);
            childreport::reap(sibling, 5s);

            const auto self = std::find_if(records.begin(), records.end(), [](const auto &r) {
                return r.processId == static_cast<DWORD>(::getpid());
            });
            if (self == records.end())
                failures += "own process not listed; ";
            else if (self->parentProcessId != static_cast<DWORD>(parent))
                failures += "own record lost its (hidden) parent; ";
            if (!listed(records, sibling))
                failures += "the user's other process not listed; ";
            if (listed(records, parent) || listed(records, 1))
                failures += "another user's process is visible; ";
            for (const auto &r : records) {
                struct stat st {};
                const auto path = "/proc/" + std::to_string(r.entry().th32ProcessID);
                if (::stat(path.c_str(), &st) == 0 && st.st_uid != kNobody)
                    failures += "listed " + path + " of uid " + std::to_string(st.st_uid) + "; ";
            }
            if (!procfs::readProcesses(locked.path()).empty())
                failures += "a root the user may not open gave records; ";
            const auto degraded = procfs::readProcesses(partly.path());
            if (degraded.size() != 1 ||
                std::strcmp(degraded[0].entry().szExeFile, "gnome-shell-cal") != 0)
                failures += "an unreadable cmdline did not degrade to the kernel's name; ";
            if (rows.size() != records.size())
                failures += "the module listed " + std::to_string(rows.size()) +
                            " rows, the reader " + std::to_string(records.size()) + "; ";
            return failures.empty() ? "OK" : failures;
        },
        30s);
    if (result.report.rfind("SKIP", 0) == 0)
        GTEST_SKIP() << result.report;
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(result.report, "OK");
}

// Identifiers that name no single process never reach a signal: a watchdog process
// group (a leader and its member) must outlive every call. Run as the first process of
// a private PID namespace with its own /proc, so that even a broken guard could reach
// only the test's own processes.
TEST(GuardedIdentifiers, NeverEndAnyProcessButTheListedOne)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a private PID namespace needs root";
    long pidMax = 0;
    std::ifstream("/proc/sys/kernel/pid_max") >> pidMax;
    ASSERT_GT(pidMax, 0);

    const auto result = childreport::run(
        [&](int reportFd) -> std::string {
            if (::unshare(CLONE_NEWPID | CLONE_NEWNS) != 0)
                return "SKIP: " + errnoText("unshare(CLONE_NEWPID | CLONE_NEWNS)");
            const pid_t init = ::fork();
            if (init < 0)
                return "FAIL: no fork";
            if (init > 0) {
                // The namespace's first process writes the verdict itself.
                ::close(reportFd);
                childreport::reap(init, 50s);
                return "";
            }
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            const auto verdict = [&]() -> std::string {
                if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                    ::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) !=
                        0)
                    return "SKIP: " + errnoText("a private /proc");

                int gate[2];
                int victimGate[2];
                if (::pipe(gate) != 0 || ::pipe(victimGate) != 0)
                    return "FAIL: no pipe";
                // The watchdog: a group leader and a member of its group.
                const pid_t leader = ::fork();
                if (leader == 0) {
                    ::setpgid(0, 0);
                    closeAllBut(gate[0]);
                    gatedChild(gate[0]);
                    waitForGate(gate[0]);
                    while (::wait(nullptr) > 0) {
                    }
                    ::_exit(0);
                }
                ::setpgid(leader, leader);
                const pid_t victim = gatedChild(victimGate[0]);
                const pid_t stale = gatedChild(gate[0]);
                ::close(victimGate[0]);

                // The member is the leader's child; wait until it is there.
                pid_t member = 0;
                const auto until = std::chrono::steady_clock::now() + 5s;
                ProcessRows rows;
                while (member == 0 && std::chrono::steady_clock::now() < until) {
                    rows.freeObjects();
                    rows.clear();
                    rows.fill();
                    for (int i = 0; i < rows.rowCount(); ++i) {
                        const auto e = rows.object(i)->Entry();
                        if (e.th32ParentProcessID == static_cast<DWORD>(leader))
                            member = static_cast<pid_t>(e.th32ProcessID);
                    }
                }
                if (member == 0)
                    return "FAIL: the watchdog's member never appeared";

                // After the snapshot: one listed process ends and is reaped, another
                // is ended and its identifier taken by a new process.
                ::close(victimGate[1]);
                childreport::reap(victim, 5s);
                ::kill(stale, SIGKILL);
                childreport::reap(stale, 5s);
                // Let the clock tick on, so the newcomer's start time differs.
                const auto tick = std::chrono::milliseconds(2000 / ::sysconf(_SC_CLK_TCK) + 1);
                std::this_thread::sleep_for(tick);
                std::ofstream lastPid("/proc/sys/kernel/ns_last_pid");
                if (!(lastPid << stale - 1 << std::flush))
                    return "SKIP: ns_last_pid cannot be written here";
                const pid_t newcomer = gatedChild(gate[0]);
                if (newcomer != stale)
                    return "FAIL: the identifier " + std::to_string(stale) + " went to " +
                           std::to_string(newcomer) + " instead";

                auto cases = guardedIdentifiers(leader, pidMax);
                cases.push_back({"a process ended and reaped", static_cast<DWORD>(victim),
                                 termination::Outcome::Gone});
                cases.push_back({"an identifier taken over after the snapshot",
                                 static_cast<DWORD>(stale), termination::Outcome::Gone});
                std::string failures;
                for (const auto &c : cases) {
                    const auto outcome = termination::terminate(c.id);
                    if (outcome != c.outcome)
                        failures += std::string(c.what) + ": outcome " +
                                    std::to_string(static_cast<int>(outcome)) + "; ";
                    if (!stayAlive({leader, member, newcomer}))
                        failures += std::string(c.what) + ": a bystander was ended; ";
                }
                // The listed member itself is ended, and only it.
                if (const auto o = termination::terminate(static_cast<DWORD>(member), 5000);
                    o != termination::Outcome::Ended)
                    failures +=
                        "the listed member was not ended: " + std::to_string(static_cast<int>(o)) +
                        "; ";
                if (!stayAlive({leader, newcomer}))
                    failures += "ending the member ended a bystander; ";

                ::close(gate[1]);
                childreport::reap(leader, 5s);
                childreport::reap(newcomer, 5s);
                rows.freeObjects();
                return failures.empty() ? "OK" : failures;
            }();
            if (::write(reportFd, verdict.data(), verdict.size()) < 0)
                ::_exit(1);
            ::_exit(0);
        },
        60s);
    if (result.report.rfind("SKIP", 0) == 0)
        GTEST_SKIP() << result.report;
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(result.report, "OK");
}
