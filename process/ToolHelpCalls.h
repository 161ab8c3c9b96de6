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

    // The platform's own calls, bound from its kernel module.
    static const ToolHelpCalls &system();
};
