// The process's own rights: on Windows a program runs with the rights of the user who
// started it, raised only through the elevation its manifest would ask for, and the
// program's manifest asks for none (asInvoker). And the code it loads: libraries named
// without a folder come from the system's folder only.

#include "../winapi.h"

#include <cstdio>
#include <cstdlib>

#include <windows.h>

namespace platform {

bool restrictLibrarySearch()
{
    return ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32) != 0;
}

bool runsWithBorrowedRights()
{
    return false;
}

int refuseBorrowedRights()
{
    std::fputs("zembrot: refusing to start with borrowed rights\n", stderr);
    return EXIT_FAILURE;
}

} // namespace platform
