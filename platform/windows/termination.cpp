#include "../winapi.h"
#include "creationtimes.h"

namespace platform {

HANDLE openForTermination(DWORD processId)
{
    const auto listed = windows::listedCreationTime(processId);
    if (!listed)
        return ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId);

    // The handle keeps the process object alive, so its identifier cannot be taken over
    // between this check and the termination.
    const HANDLE process = ::OpenProcess(
        PROCESS_TERMINATE | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process)
        return nullptr;
    const auto now = windows::creationTime(process);
    if (!now || *now != *listed) {
        ::CloseHandle(process);
        ::SetLastError(ERROR_NOT_FOUND);
        return nullptr;
    }
    return process;
}

} // namespace platform
