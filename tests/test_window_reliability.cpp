// The window among hostile processes: children of the test under names no list
// expects, listed, ordered and ended through the Kill command; and rows whose
// identifiers must never reach a signal call.
//
// Where the test may (as root), it runs in a private PID namespace with its own /proc,
// so that even a broken guard could reach only the test's own processes; the
// identifier test is skipped elsewhere.

#include "Application.h"
#include "ChildReport.h"
#include "GuardedIdentifiers.h"
#include "ProcessListBox.h"
#include "ProcessRows.h"
#include "QuietExit.h"
#include "TdlgMain.h"
#include "platform/winapi.h"

#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <fstream>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

bool gInPidNamespace = false;
QString gNoNamespace = QStringLiteral("runs only as root in a private PID namespace");

// Waits up to 5 s for the other ends of a pipe to close, then closes this one.
void awaitClosing(int readEnd)
{
    char byte;
    pollfd p{readEnd, POLLIN, 0};
    if (::poll(&p, 1, 5000) == 1)
        (void)!::read(readEnd, &byte, 1);
    ::close(readEnd);
}

// A child that sets its kernel name (comm) and waits on its gate, never execing.
pid_t startRenamed(const QByteArray &comm, int gateRead)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_NAME, comm.constData());
        ::close(ready[0]);
        ::close(ready[1]);
        childreport::closeAllBut(gateRead);
        childreport::waitForGate(gateRead);
        ::_exit(0);
    }
    ::close(ready[1]);
    // End of file: the child has renamed itself and closed its end.
    awaitClosing(ready[0]);
    return pid;
}

// Runs program (a link to sleep) with the given argv[0] for at most a minute.
pid_t startExec(const QByteArray &program, const QByteArray &argv0)
{
    int execd[2];
    if (::pipe2(execd, O_CLOEXEC) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        char *const argv[] = {const_cast<char *>(argv0.constData()), const_cast<char *>("60"),
                              nullptr};
        ::execve(program.constData(), argv, environ);
        ::_exit(127);
    }
    ::close(execd[1]);
    // End of file: the exec closed the child's end.
    awaitClosing(execd[0]);
    return pid;
}

// The test's own children: whatever is left of them is killed by identifier and
// reaped; their gates are closed.
struct Children {
    std::vector<pid_t> pids;
    std::vector<int> gates;
    ~Children()
    {
        for (const int fd : gates)
            ::close(fd);
        for (const pid_t pid : pids)
            childreport::reap(pid, 2s);
    }
};

} // namespace

class WindowReliabilityTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TdlgMain> mWindow;
    QStringList mMessages;
    QList<QPair<DWORD, termination::Outcome>> mOutcomes;

    void openWindow()
    {
        WindowCalls calls;
        calls.terminate = [this](DWORD processId, DWORD waitMs) {
            const auto outcome = termination::terminate(processId, waitMs);
            mOutcomes.append({processId, outcome});
            return outcome;
        };
        calls.shellOpen = [](const QString &, INT) { return std::intptr_t{33}; };
        calls.showMessage = [this](QWidget *, const QString &text) { mMessages << text; };
        mWindow = std::make_unique<TdlgMain>(std::move(calls));
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow.get()));
    }
    ProcessListBox *list() const
    {
        return mWindow->findChild<ProcessListBox *>(QStringLiteral("ListBox1"));
    }
    ProcessRows *rows() const { return qobject_cast<ProcessRows *>(list()->model()); }
    QList<int> rowsOf(pid_t pid) const
    {
        QList<int> found;
        for (int row = 0; row < rows()->rowCount(); ++row) {
            if (rows()->object(row) &&
                rows()->object(row)->Entry().th32ProcessID == static_cast<DWORD>(pid))
                found << row;
        }
        return found;
    }
    // Selects the row as the list does and runs the Kill command, which ends with a
    // refresh that leaves no row selected.
    void killRow(int row)
    {
        list()->selectionModel()->select(rows()->index(row), QItemSelectionModel::ClearAndSelect);
        QCOMPARE(list()->selectedRow(), row);
        const auto callsBefore = mOutcomes.size();
        mWindow->KillActionExecute();
        QCOMPARE(mOutcomes.size(), callsBefore + 1);
        QCOMPARE(list()->selectedRow(), -1);
    }

private slots:
    void initTestCase() { zembrot::prepareApplication(*qApp); }
    void init()
    {
        mMessages.clear();
        mOutcomes.clear();
    }
    void cleanup() { mWindow.reset(); }

    void hostileNamesAreListedOnceReadableSortedAndEnded()
    {
        QTemporaryDir bin;
        QVERIFY(bin.isValid());
        const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
        const auto link = [&](const QByteArray &name) {
            const QByteArray path = QFile::encodeName(bin.path()) + '/' + name;
            return ::symlink(QFile::encodeName(sleep).constData(), path.constData()) == 0
                       ? path
                       : QByteArray();
        };
        const QByteArray long64 = "zb-" + QByteArray(61, 'x');
        int gate[2];
        QVERIFY(::pipe(gate) == 0);
        Children children;
        children.gates = {gate[0], gate[1]};

        struct Case {
            const char *what;
            QByteArray comm;    // set by the child itself, without exec
            QByteArray program; // or run with argv0
            QByteArray argv0;
            QString shown;
        };
        const QByteArray cut = link("zbtest-longname-of-child");
        const QByteArray wide = link(long64);
        const QByteArray empty = link("zbtest-emptyargv0");
        QVERIFY(!cut.isEmpty() && !wide.isEmpty() && !empty.isEmpty());
        const Case cases[] = {
            {"a newline", "zb\nnewline", {}, {}, QStringLiteral("zb\\nnewline")},
            {"parentheses", "zb) (x", {}, {}, QStringLiteral("zb) (x")},
            {"bytes that are not UTF-8",
             "zb\xff\xfe-bad\xc3",
             {},
             {},
             QStringLiteral("zb\uFFFD\uFFFD-bad\uFFFD")},
            {"a right-to-left override",
             "zb\xe2\x80\xaegpj.sh",
             {},
             {},
             QStringLiteral("zb\\u202egpj.sh")},
            {"a 15-byte cut of a longer argv[0]",
             {},
             cut,
             cut,
             QStringLiteral("zbtest-longname-of-child")},
            {"64 bytes", {}, wide, long64, QString::fromLatin1(long64)},
            {"an empty argv[0]", {}, empty, "", QStringLiteral("zbtest-emptyarg")},
        };
        std::vector<pid_t> pids;
        for (const auto &c : cases) {
            const pid_t pid =
                c.comm.isEmpty() ? startExec(c.program, c.argv0) : startRenamed(c.comm, gate[0]);
            QVERIFY2(pid > 0, c.what);
            pids.push_back(pid);
            children.pids.push_back(pid);
        }

        openWindow();
        rows()->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        mWindow->RefreshProcessList();
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const auto found = rowsOf(pids[i]);
            QVERIFY2(found.size() == 1, cases[i].what);
            const QString text = rows()->text(found.first());
            QVERIFY2(QStringView(text).isValidUtf16(), cases[i].what);
            QCOMPARE(text, cases[i].shown);
            QCOMPARE(list()->visualRect(rows()->index(found.first())).height(),
                     ProcessListBox::kRowHeight);
        }
        QCollator collator(QLocale(QLocale::English, QLocale::UnitedStates));
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        for (int row = 1; row < rows()->rowCount(); ++row)
            QVERIFY2(collator.compare(rows()->text(row - 1), rows()->text(row)) <= 0,
                     qPrintable(rows()->text(row - 1) + " / " + rows()->text(row)));

        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const auto found = rowsOf(pids[i]);
            QVERIFY2(found.size() == 1, cases[i].what);
            killRow(found.first());
            QCOMPARE(mOutcomes.last(),
                     qMakePair(static_cast<DWORD>(pids[i]), termination::Outcome::Ended));
            int status = 0;
            QVERIFY2(childreport::reap(pids[i], 5s, &status), cases[i].what);
            QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, cases[i].what);
            mWindow->RefreshProcessList();
            QVERIFY2(rowsOf(pids[i]).isEmpty(), cases[i].what);
        }
        QVERIFY(mMessages.isEmpty());
    }

    // Rows whose identifiers name no single process, or no longer the one the snapshot
    // listed, end nothing; a watchdog process group (a leader and its member) outlives
    // every such Kill, and only the listed member's own row ends it.
    void guardedIdentifiersNeverReachASignal()
    {
        if (!gInPidNamespace)
            QSKIP(qPrintable(gNoNamespace));
        long pidMax = 0;
        std::ifstream("/proc/sys/kernel/pid_max") >> pidMax;
        QVERIFY(pidMax > 0);

        int gate[2];
        int victimGate[2];
        QVERIFY(::pipe(gate) == 0 && ::pipe(victimGate) == 0);
        Children children;
        children.gates = {gate[0], gate[1], victimGate[0], victimGate[1]};
        const pid_t leader = ::fork();
        if (leader == 0) {
            ::setpgid(0, 0);
            childreport::closeAllBut(gate[0]);
            childreport::gatedChild(gate[0]);
            childreport::waitForGate(gate[0]);
            while (::wait(nullptr) > 0) {
            }
            ::_exit(0);
        }
        QVERIFY(leader > 0);
        ::setpgid(leader, leader);
        const pid_t victim = childreport::gatedChild(victimGate[0]);
        const pid_t stale = childreport::gatedChild(gate[0]);
        children.pids = {leader, victim, stale};

        openWindow();
        pid_t member = 0;
        const auto findMember = [&] {
            mWindow->RefreshProcessList();
            for (int row = 0; row < rows()->rowCount(); ++row) {
                const auto e = rows()->object(row)->Entry();
                if (e.th32ParentProcessID == static_cast<DWORD>(leader))
                    member = static_cast<pid_t>(e.th32ProcessID);
            }
            return member != 0;
        };
        QTRY_VERIFY_WITH_TIMEOUT(findMember(), 5000);

        const QString craftedName = QStringLiteral("zb-crafted");
        for (const auto &c : guardedIdentifiers(leader, pidMax)) {
            mWindow->RefreshProcessList();
            PROCESSENTRY32 entry{};
            entry.dwSize = sizeof entry;
            entry.th32ProcessID = c.id;
            std::strcpy(entry.szExeFile, "zb-crafted");
            rows()->addRow(craftedName, std::make_unique<procObject>(entry));
            const auto craftedRow = [&] {
                for (int r = 0; r < rows()->rowCount(); ++r) {
                    if (rows()->text(r) == craftedName)
                        return r;
                }
                return -1;
            };
            QVERIFY2(craftedRow() >= 0, c.what);
            killRow(craftedRow());
            QCOMPARE(craftedRow(), -1);
            QCOMPARE(mOutcomes.last(), qMakePair(c.id, c.outcome));
            QVERIFY2(childreport::stayAlive({leader, member}), c.what);
        }

        // A listed process that ended and was reaped after the snapshot.
        mWindow->RefreshProcessList();
        ::close(victimGate[1]);
        QVERIFY(childreport::reap(victim, 5s));
        QCOMPARE(rowsOf(victim).size(), 1);
        killRow(rowsOf(victim).first());
        QCOMPARE(mOutcomes.last(),
                 qMakePair(static_cast<DWORD>(victim), termination::Outcome::Gone));
        QVERIFY(childreport::stayAlive({leader, member}));

        // A listed process whose identifier a new process took after the snapshot.
        mWindow->RefreshProcessList();
        QCOMPARE(rowsOf(stale).size(), 1);
        ::kill(stale, SIGKILL);
        childreport::reap(stale, 5s);
        // Let the clock tick on, so that the newcomer's start time differs.
        std::this_thread::sleep_for(std::chrono::milliseconds(2000 / ::sysconf(_SC_CLK_TCK) + 1));
        std::ofstream lastPid("/proc/sys/kernel/ns_last_pid");
        if (!(lastPid << stale - 1 << std::flush))
            QSKIP("ns_last_pid cannot be written here");
        const pid_t newcomer = childreport::gatedChild(gate[0]);
        children.pids.push_back(newcomer);
        QCOMPARE(newcomer, stale);
        killRow(rowsOf(stale).first());
        QCOMPARE(mOutcomes.last(),
                 qMakePair(static_cast<DWORD>(stale), termination::Outcome::Gone));
        QVERIFY(childreport::stayAlive({leader, member, newcomer}));

        // The member's own row ends it, and only it.
        mWindow->RefreshProcessList();
        QCOMPARE(rowsOf(member).size(), 1);
        killRow(rowsOf(member).first());
        QCOMPARE(mOutcomes.last(),
                 qMakePair(static_cast<DWORD>(member), termination::Outcome::Ended));
        QTRY_VERIFY_WITH_TIMEOUT(!childreport::alive(member), 5000);
        QVERIFY(childreport::stayAlive({leader, newcomer}));
        QVERIFY(mMessages.isEmpty());
    }
};

namespace {

int runTests(int argc, char **argv)
{
    return quiet_exit::runThenAwaitThreads([&] {
        QApplication app(argc, argv);
        WindowReliabilityTest test;
        return QTest::qExec(&test, argc, argv);
    });
}

constexpr int kNoUnshare = 77;
constexpr int kNoProc = 78;

// Waits for the test process among the namespace's processes, reaping every orphan
// too; its exit status.
int reapUntil(pid_t tests)
{
    for (;;) {
        int status = 0;
        const pid_t reaped = ::waitpid(-1, &status, 0);
        if (reaped == tests)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
        if (reaped < 0 && errno != EINTR)
            return 1;
    }
}

// In a child of the test: a new PID namespace with its own /proc, whose first process
// only reaps while the tests run in its child (the leak checker cannot stop the threads
// of an init at exit). Never returns.
[[noreturn]] void launchInPidNamespace(int argc, char **argv)
{
    if (::unshare(CLONE_NEWPID | CLONE_NEWNS) != 0)
        ::_exit(kNoUnshare);
    const pid_t init = ::fork();
    if (init == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
            ::_exit(kNoProc);
        const pid_t tests = ::fork();
        if (tests == 0) {
            gInPidNamespace = true;
            std::exit(runTests(argc, argv));
        }
        ::_exit(tests < 0 ? 1 : reapUntil(tests));
    }
    ::_exit(init < 0 ? 1 : reapUntil(init));
}

} // namespace

int main(int argc, char **argv)
{
    if (::geteuid() == 0) {
        const pid_t launcher = ::fork();
        if (launcher == 0)
            launchInPidNamespace(argc, argv);
        int status = 0;
        if (launcher > 0 && !childreport::reap(launcher, 250s, &status))
            return 1;
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
        if (launcher > 0 && code != kNoUnshare && code != kNoProc)
            return code;
        gNoNamespace = code == kNoUnshare ? QStringLiteral("no new PID namespace may be made here")
                                          : QStringLiteral("no private /proc may be mounted here");
    }
    return runTests(argc, argv);
}

#include "test_window_reliability.moc"
