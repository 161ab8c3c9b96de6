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
