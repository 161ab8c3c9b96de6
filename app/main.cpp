#include "CommandLine.h"
#include "Window.h"
#include "platform/winapi.h"

#if defined(_WIN32)
#include <cstdlib>
#endif

int main(int argc, char *argv[])
{
#if defined(_WIN32)
    // Qt keeps each thread's regular-expression JIT stack in a thread_local whose
    // destructor, under mingw-w64's emulated thread-local storage, can run after the
    // thread's storage is gone: the program's helper threads (the logo's, the icon's)
    // then crash as they end. Without the JIT no thread makes such a stack; the program
    // matches few and short expressions.
    _putenv_s("QT_ENABLE_REGEXP_JIT", "0");
#endif
    if (platform::runsWithBorrowedRights())
        return platform::refuseBorrowedRights();
    if (const auto status = zembrot::CommandLine::read(argc, argv).finish())
        return *status;
    if (const auto status = zembrot::StartGuard::withoutDisplay())
        return *status;

    // The processes are read from here on, while the window's libraries load.
    platform::prefetchProcesses();
    return zembrot::startWindow(argc > 0 ? argv[0] : nullptr);
}
