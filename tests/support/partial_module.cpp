// A ToolHelp module that lacks Process32Next. Its snapshot would list one process; a
// binder that used it in part would show that one row.

#include "platform/win32types.h"

#include <cstring>

#define ZB_EXPORT extern "C" __attribute__((visibility("default")))

ZB_EXPORT HANDLE CreateToolhelp32Snapshot(DWORD, DWORD)
{
    return reinterpret_cast<HANDLE>(4);
}

ZB_EXPORT BOOL Process32First(HANDLE, PROCESSENTRY32 *entry)
{
    std::memset(entry, 0, sizeof *entry);
    entry->dwSize = sizeof *entry;
    entry->th32ProcessID = 4242;
    std::strcpy(entry->szExeFile, "partial");
    return TRUE;
}

ZB_EXPORT BOOL CloseHandle(HANDLE)
{
    return TRUE;
}
