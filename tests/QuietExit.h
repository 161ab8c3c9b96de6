#pragma once
// The end of a test program that makes a Qt application: it returns only once the threads
// Qt started during the run have left the process.
//
// Qt's threads (its global thread pool's, Qt Test's watchdog) are detached: waiting for
// one returns as soon as it has finished its work, and it releases its per-thread data
// (QThreadData, allocated in QtCore) on its own way out, afterwards. Returning from main
// at once races that release against the leak check at exit, which may then find the
// data of a thread that is half gone.
//
// ZEMBROT_QTEST_MAIN needs <QApplication> and <QTest>, which every widgets test includes.

#if defined(__linux__)
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#endif

namespace quiet_exit {

#if defined(__linux__)
// The number of threads this process runs; 0 when it cannot be read.
inline int threadCount()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Threads:", 0) == 0)
            return std::stoi(line.substr(8));
    }
    return 0;
}
#endif

// Runs the tests (an application made and the tests run within run, their status
// returned) and waits, at most five seconds, until the process runs on no more threads than
// before them.
template <class Run> int runThenAwaitThreads(Run &&run)
{
#if defined(__linux__)
    const int before = threadCount();
    const int status = run();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (threadCount() > before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return status;
#else
    return run();
#endif
}

} // namespace quiet_exit

#define ZEMBROT_QTEST_MAIN(TestObject)                                                             \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        return quiet_exit::runThenAwaitThreads([&] {                                               \
            QApplication app(argc, argv);                                                          \
            app.setAttribute(Qt::AA_Use96Dpi, true);                                               \
            TestObject tc;                                                                         \
            QTEST_SET_MAIN_SOURCE_PATH                                                             \
            return QTest::qExec(&tc, argc, argv);                                                  \
        });                                                                                        \
    }
