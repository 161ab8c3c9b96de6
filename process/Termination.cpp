/*
 * Opens a process, ends it and reports how that went as an Outcome, with errors of the open sorted
 * apart from errors of the termination itself.
 */
#include "Termination.h"

#include "platform/winapi.h"

#include <climits>

namespace termination {
namespace {

// ERROR_INVALID_PARAMETER is split by the number itself: 0 and 0x80000000 give Invalid, 4242 gives
// Gone.
Outcome openFailure(DWORD processId, DWORD error)
{
    switch (error) {
    case ERROR_INVALID_PARAMETER:
        // Windows gives this for identifiers that do not exist, too.
        return processId == 0 || processId > static_cast<DWORD>(INT_MAX) ? Outcome::Invalid
                                                                         : Outcome::Gone;
    case ERROR_NOT_FOUND:
        return Outcome::Gone;
    case ERROR_ACCESS_DENIED:
        return Outcome::Denied;
    default:
        return Outcome::Failed;
    }
}

} // namespace

Outcome terminate(DWORD processId, DWORD waitMs)
{
    const HANDLE process = platform::openForTermination(processId);
    if (!process)
        return openFailure(processId, GetLastError());
    const BOOL ended = TerminateProcess(process, 0);
    // Saved here because the wait and CloseHandle may overwrite the thread's last error.
    const DWORD error = ended ? ERROR_SUCCESS : GetLastError();
    if (ended && waitMs > 0)
        WaitForSingleObject(process, waitMs);
    CloseHandle(process);
    if (ended)
        return Outcome::Ended;
    return error == ERROR_ACCESS_DENIED ? Outcome::Denied : Outcome::Gone;
}

} // namespace termination
