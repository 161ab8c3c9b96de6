// The process's own rights, compared with those of the user who started it.

#include "../winapi.h"

#include <cstdio>
#include <cstdlib>

#include <sys/auxv.h>
#include <unistd.h>

namespace platform {

bool restrictLibrarySearch()
{
    return true;
}

bool runsWithBorrowedRights()
{
    // The kernel's secure-execution flag also covers file capabilities (CAP_KILL would
    // reach other users' processes just the same), which the IDs do not show.
    return ::getuid() != ::geteuid() || ::getgid() != ::getegid() || ::getauxval(AT_SECURE) != 0;
}

int refuseBorrowedRights()
{
    std::fputs("zembrot: refusing to start with borrowed rights (set-user-ID, set-group-ID or "
               "file capabilities): it would end processes with rights its user does not "
               "have. Run it as the user whose processes it should end.\n",
               stderr);
    return EXIT_FAILURE;
}

} // namespace platform
