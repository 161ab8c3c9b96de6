// The process's own rights: on Windows a program runs with the rights of the user who
// started it, raised only through the elevation its manifest would ask for, and the
// program's manifest asks for none (asInvoker).

#include "../winapi.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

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
