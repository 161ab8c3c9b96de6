/*
 * Binds the platform's snapshot functions into a replaceable set and walks a snapshot through
 * whichever set it is called on.
 */
#include "ToolHelpCalls.h"

#include "platform/winapi.h"

const ToolHelpCalls &ToolHelpCalls::system()
{
    static const ToolHelpCalls calls{
        [](DWORD flags, DWORD id) { return toolhelp::CreateToolhelp32Snapshot(flags, id); },
        [](HANDLE h, PROCESSENTRY32 *e) { return toolhelp::Process32First(h, e); },
        [](HANDLE h, PROCESSENTRY32 *e) { return toolhelp::Process32Next(h, e); },
        [](HANDLE h) { return CloseHandle(h); },
    };
    return calls;
}

void ToolHelpCalls::walk(const std::function<void(const PROCESSENTRY32 &)> &each) const
{
    const HANDLE snapshot = createSnapshot(TH32CS_SNAPPROCESS, 0);
    if (!snapshot || snapshot == INVALID_HANDLE_VALUE)
        return;
    // The destructor closes the handle on the normal path and when each, first or next throws. It
    // is built after the check above, so a failed snapshot is never passed to close.
    struct Closer {
        const ToolHelpCalls &calls;
        HANDLE h;
        ~Closer() { calls.close(h); }
    } closer{*this, snapshot};

    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof(PROCESSENTRY32);
    BOOL more = first(snapshot, &entry);
    while (more) {
        each(entry);
        more = next(snapshot, &entry);
    }
}
