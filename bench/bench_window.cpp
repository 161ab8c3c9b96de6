// The main window's list against the snapshot alone, and a kill through the window.
//
//   zembrot_bench_window [--population=N] [Google Benchmark flags]
//
// N idle children are started before the benchmarks and ended after them; the window
// is shown on Qt's offscreen platform unless QT_QPA_PLATFORM names another.
//
// With --tree=N the window lists a synthetic tree of N processes instead of the running
// system (through the ToolHelp module's fixture root).
//
// BM_RefreshRound times, in turn and by the wall clock, the ToolHelp walk and the
// window's RefreshProcessList with the events it posts (the list's redraw); its
// counters are nanoseconds per process of each ("_cpu": by this thread's CPU clock,
// which leaves out the walk's other threads), and "paints": the most paint events
// the list's viewport received for one refresh, the event loop run for a while after
// each ("paints_timed": the mean in the timed loop, which handles the posted events of
// each refresh right after it). BM_Kill ends a child of the benchmark through the window's
// KillActionExecute with its row selected and times the call to the refreshed list (wall clock; its
// counter "kill_cpu_ms" is this thread's CPU time for the same); its counter
// "listed_after" is how many of its iterations still listed the child.

#include "Measure.h"
#include "Population.h"
#include "SyntheticProc.h"

#include "Application.h"
#include "ProcessListBox.h"
#include "ProcessRows.h"
#include "TdlgMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include <csignal>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TdlgMain *gWindow = nullptr;

ProcessListBox *listBox()
{
    return gWindow->findChild<ProcessListBox *>(QStringLiteral("ListBox1"));
}

ProcessRows *rows()
{
    return static_cast<ProcessRows *>(listBox()->model());
}

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *watched) : mWatched(watched)
    {
        watched->installEventFilter(this);
    }
    ~PaintCounter() override { mWatched->removeEventFilter(this); }
    int take() { return std::exchange(mCount, 0); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        mCount += event->type() == QEvent::Paint;
        return false;
    }

private:
    QWidget *mWatched;
    int mCount = 0;
};

// The events a refresh leaves behind: the update request and the list's delayed
// layout, each handled once.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void BM_RefreshRound(benchmark::State &state)
{
    PaintCounter paints(listBox()->viewport());
    // The redraw count with the event loop left running long enough for anything late,
    // before and after.
    int mostPaints = 0;
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(50);
        paints.take();
        gWindow->RefreshProcessList();
        QTest::qWait(50);
        mostPaints = std::max(mostPaints, paints.take());
    }

    double walkNs = 0;
    double refreshNs = 0;
    double walkCpuNs = 0;
    double refreshCpuNs = 0;
    double walked = 0;
    double listed = 0;
    int timedPaints = 0;
    paints.take();
    bool walkFirst = true;
    for (auto _ : state) {
        const auto walk = [&] {
            const double start = wallNs();
            const double cpu = threadCpuNs();
            walked += static_cast<double>(walkSnapshot());
            walkCpuNs += threadCpuNs() - cpu;
            walkNs += wallNs() - start;
        };
        const auto refresh = [&] {
            const double start = wallNs();
            const double cpu = threadCpuNs();
            gWindow->RefreshProcessList();
            settle();
            refreshCpuNs += threadCpuNs() - cpu;
            refreshNs += wallNs() - start;
            listed += rows()->rowCount();
            timedPaints += paints.take();
        };
        if (walkFirst) {
            walk();
            refresh();
        } else {
            refresh();
            walk();
        }
        walkFirst = !walkFirst;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["walk"] = walked > 0 ? walkNs / walked : 0;
    state.counters["refresh"] = listed > 0 ? refreshNs / listed : 0;
    state.counters["walk_cpu"] = walked > 0 ? walkCpuNs / walked : 0;
    state.counters["refresh_cpu"] = listed > 0 ? refreshCpuNs / listed : 0;
    state.counters["procs"] = walked / iterations;
    state.counters["paints"] = mostPaints;
    state.counters["paints_timed"] = timedPaints / iterations;
}

// A child that idles until it is killed, and dies with the benchmark.
pid_t startVictim()
{
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(0);
        ::prctl(PR_SET_NAME, "zbkill-victim");
        for (;;)
            ::pause();
    }
    return pid;
}

int findRow(DWORD pid)
{
    for (int row = 0; row < rows()->rowCount(); ++row) {
        const procObject *object = rows()->object(row);
        if (object && object->Entry().th32ProcessID == pid)
            return row;
    }
    return -1;
}

void BM_Kill(benchmark::State &state)
{
    int listedAfter = 0;
    double cpuNs = 0;
    for (auto _ : state) {
        const pid_t victim = startVictim();
        if (victim < 0) {
            state.SkipWithError("fork failed");
            break;
        }
        const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, victim, 0));
        // Reaps the child as soon as it ends, as an ordinary parent does.
        std::thread reaper([victim] { ::waitpid(victim, nullptr, 0); });

        gWindow->RefreshProcessList();
        settle();
        const int row = findRow(static_cast<DWORD>(victim));
        bool timed = false;
        if (row >= 0) {
            listBox()->setCurrentIndex(rows()->index(row));
            if (listBox()->selectedRow() == row) {
                const auto start = std::chrono::steady_clock::now();
                const double cpuStart = threadCpuNs();
                gWindow->KillActionExecute();
                settle();
                cpuNs += threadCpuNs() - cpuStart;
                const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
                state.SetIterationTime(took.count());
                listedAfter += findRow(static_cast<DWORD>(victim)) >= 0;
                timed = true;
            }
        }
        // Ends the child whatever happened above; through its pidfd, so never another
        // process that took its identifier after the reaping.
        if (pidfd >= 0)
            ::syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0);
        else
            ::kill(victim, SIGKILL); // not reaped before the join below: still ours
        reaper.join();
        if (pidfd >= 0)
            ::close(pidfd);
        if (!timed) {
            state.SkipWithError("the child's row was not found or not selected");
            break;
        }
    }
    state.counters["listed_after"] = listedAfter;
    state.counters["kill_cpu_ms"] =
        cpuNs / 1e6 /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

BENCHMARK(BM_RefreshRound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kill)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    const std::size_t treeSize = takeSizeOption(argc, argv, "--tree=");
    const auto population = startBenchmarks(argc, argv);
    if (!population)
        return 1;
    std::unique_ptr<SyntheticProc> tree;
    if (treeSize > 0) {
        tree = std::make_unique<SyntheticProc>(treeSize);
        if (tree->size() != treeSize || !setModuleRoot(tree->root())) {
            std::fprintf(stderr, "the synthetic tree could not be written or read\n");
            return 1;
        }
        benchmark::AddCustomContext("tree", std::to_string(treeSize));
    }

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    zembrot::prepareApplication(application);
    {
        TdlgMain window;
        // At its own size, as on a screen of 1080 lines: the offscreen screen is lower.
        const QRect fullHd(0, 0, 1920, 1080);
        window.fitTo(fullHd, fullHd);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) {
            std::fprintf(stderr, "the window was not shown\n");
            return 1;
        }
        gWindow = &window;
        benchmark::RunSpecifiedBenchmarks();
        gWindow = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
