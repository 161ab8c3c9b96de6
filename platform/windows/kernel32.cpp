// Binds the ToolHelp calls by name from the kernel module at their first use, and
// records, while a snapshot is walked, when each listed process was created.

#include "../winapi.h"
#include "creationtimes.h"

#include <mutex>
#include <string>
#include <type_traits>

namespace {

using CreateSnapshotFn = HANDLE(WINAPI *)(DWORD, DWORD);
using Process32Fn = BOOL(WINAPI *)(HANDLE, LPPROCESSENTRY32);

// On the 32-bit target WINAPI is __stdcall: a pointer type without it would call the
// entry points with the wrong convention and unbalance the stack.
static_assert(std::is_same_v<decltype(&::CreateToolhelp32Snapshot), CreateSnapshotFn>);
static_assert(std::is_same_v<decltype(&::Process32First), Process32Fn>);
static_assert(std::is_same_v<decltype(&::Process32Next), Process32Fn>);

constexpr const char *kDefaultModule = "kernel32.dll";

struct EntryPoints {
    CreateSnapshotFn createSnapshot = nullptr;
    Process32Fn first = nullptr;
    Process32Fn next = nullptr;
};

struct Binding {
    std::mutex mutex;
    std::string name = kDefaultModule;
    EntryPoints entries;
    bool tried = false;
};

Binding &binding()
{
    static Binding b;
    return b;
}

template <typename Fn> Fn entryPoint(HMODULE module, const char *name)
{
    // GetProcAddress hands every entry point back under one generic pointer type;
    // void (*)() is the type a function pointer may pass through without a warning.
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
}

// The bound entry points; all null when the module or the snapshot entry point
// cannot be bound.
EntryPoints bound()
{
    Binding &b = binding();
    std::lock_guard lock(b.mutex);
    if (!b.tried) {
        b.tried = true;
        // The module stays loaded for the life of the program, as kernel32.dll does.
        if (const HMODULE module = ::LoadLibraryA(b.name.c_str())) {
            EntryPoints e;
            e.createSnapshot = entryPoint<CreateSnapshotFn>(module, "CreateToolhelp32Snapshot");
            e.first = entryPoint<Process32Fn>(module, "Process32First");
            e.next = entryPoint<Process32Fn>(module, "Process32Next");
            if (e.createSnapshot)
                b.entries = e;
        }
    }
    return b.entries;
}

// One step of a walk; the process it yields is recorded while it is still likely to
// be the one listed.
BOOL step(Process32Fn fn, HANDLE snapshot, PROCESSENTRY32 *entry)
{
    if (!fn || !fn(snapshot, entry))
        return FALSE;
    platform::windows::recordListed(snapshot, entry->th32ProcessID);
    return TRUE;
}

} // namespace

namespace toolhelp {

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId)
{
    const auto fn = bound().createSnapshot;
    if (!fn)
        return HANDLE{};
    const HANDLE snapshot = fn(flags, processId);
    if ((flags & TH32CS_SNAPPROCESS) && snapshot && snapshot != INVALID_HANDLE_VALUE)
        platform::windows::beginSnapshot(snapshot);
    return snapshot;
}

BOOL Process32First(HANDLE snapshot, PROCESSENTRY32 *entry)
{
    return step(bound().first, snapshot, entry);
}

BOOL Process32Next(HANDLE snapshot, PROCESSENTRY32 *entry)
{
    return step(bound().next, snapshot, entry);
}

} // namespace toolhelp

namespace platform {

std::string toolHelpModule()
{
    Binding &b = binding();
    std::lock_guard lock(b.mutex);
    return b.name;
}

void setToolHelpModule(const std::string &name)
{
    Binding &b = binding();
    std::lock_guard lock(b.mutex);
    b.name = name.empty() ? kDefaultModule : name;
    b.entries = {};
    b.tried = false;
}

} // namespace platform
