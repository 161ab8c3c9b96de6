#pragma once
// The snapshot calls a list refresh makes, as a set that tests can replace (a fake
// that fails or raises part-way through).

#include "platform/win32types.h"

#include <functional>

struct ToolHelpCalls {
    std::function<HANDLE(DWORD flags, DWORD processId)> createSnapshot;
    std::function<BOOL(HANDLE, PROCESSENTRY32 *)> first;
    std::function<BOOL(HANDLE, PROCESSENTRY32 *)> next;
    std::function<BOOL(HANDLE)> close;

    // Takes a process snapshot and hands each entry, in snapshot order, to each: one
    // working record whose dwSize is set once, filled by first and then by next until
    // either fails. A snapshot that cannot be taken, or whose first entry cannot be
    // read, hands over nothing. The snapshot handle is always closed; a failure raised
    // by each ends the walk and is passed on.
    void walk(const std::function<void(const PROCESSENTRY32 &)> &each) const;

    // The platform's own calls, bound from its kernel module.
    static const ToolHelpCalls &system();
};
