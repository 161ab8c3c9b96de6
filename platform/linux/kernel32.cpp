// Binds the kernel calls by name from the project's ToolHelp module at their first use,
// as the Windows build binds them from kernel32.dll.

#include "../winapi.h"
#include "libraries.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <dlfcn.h>

namespace {

constexpr const char *kDefaultModule = "libzembrot-toolhelp.so";

enum Entry { kSnapshot, kFirst, kNext, kOpen, kTerminate, kWait, kClose, kLastError, kEntryCount };

constexpr const char *kEntryNames[kEntryCount] = {
    "CreateToolhelp32Snapshot", "Process32First",      "Process32Next", "OpenProcess",
    "TerminateProcess",         "WaitForSingleObject", "CloseHandle",   "GetLastError",
};

// Every entry point of one binding, looked up together when the module is opened;
// nullptr for each one that could not be bound.
struct Bound {
    std::array<void *, kEntryCount> entries{};
};

// A walk makes one call per process, so a bound call reads one pointer and takes no
// lock. A rebinding (tests) publishes a new Bound; the old ones stay, as their modules
// stay loaded, because a call on another thread may still be using one.
struct Binding {
    std::mutex mutex;
    std::string name = kDefaultModule;
    std::atomic<const Bound *> current{nullptr};
    std::vector<std::unique_ptr<Bound>> made;
};

Binding &binding()
{
    static Binding b;
    return b;
}

const Bound &bind()
{
    Binding &b = binding();
    std::lock_guard lock(b.mutex);
    if (const Bound *bound = b.current.load(std::memory_order_acquire))
        return *bound;
    auto bound = std::make_unique<Bound>();
    if (void *module = platform::openProgramLibrary(b.name)) {
        for (int i = 0; i < kEntryCount; ++i)
            bound->entries[i] = ::dlsym(module, kEntryNames[i]);
    }
    // The three snapshot calls stand or fall together: a walk bound in part would list
    // some processes and silently drop the rest.
    auto &e = bound->entries;
    if (!e[kSnapshot] || !e[kFirst] || !e[kNext])
        e[kSnapshot] = e[kFirst] = e[kNext] = nullptr;
    b.made.push_back(std::move(bound));
    b.current.store(b.made.back().get(), std::memory_order_release);
    return *b.made.back();
}

// The address of an entry point, bound with all the others on first use; nullptr when
// it cannot be bound.
void *entryPoint(Entry entry)
{
    const Bound *bound = binding().current.load(std::memory_order_acquire);
    return (bound ? *bound : bind()).entries[entry];
}

// Why the last call of this thread failed when the failure was the binding's: the
// module's own GetLastError knows nothing of calls that never reached it.
thread_local DWORD tUnboundError = ERROR_SUCCESS;

// Calls the entry point, or returns the given value when it is not bound.
template <typename Fn, typename R, typename... Args> R call(Entry symbol, R unbound, Args... args)
{
    void *fn = entryPoint(symbol);
    if (!fn) {
        tUnboundError = ERROR_PROC_NOT_FOUND;
        return unbound;
    }
    tUnboundError = ERROR_SUCCESS;
    return reinterpret_cast<Fn *>(fn)(args...);
}

} // namespace

namespace toolhelp {

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId)
{
    return call<HANDLE(DWORD, DWORD)>(kSnapshot, HANDLE{}, flags, processId);
}

BOOL Process32First(HANDLE snapshot, PROCESSENTRY32 *entry)
{
    return call<BOOL(HANDLE, PROCESSENTRY32 *)>(kFirst, FALSE, snapshot, entry);
}

BOOL Process32Next(HANDLE snapshot, PROCESSENTRY32 *entry)
{
    return call<BOOL(HANDLE, PROCESSENTRY32 *)>(kNext, FALSE, snapshot, entry);
}

} // namespace toolhelp

HANDLE OpenProcess(DWORD desiredAccess, BOOL inheritHandle, DWORD processId)
{
    return call<HANDLE(DWORD, BOOL, DWORD)>(kOpen, HANDLE{}, desiredAccess, inheritHandle,
                                            processId);
}

BOOL TerminateProcess(HANDLE process, UINT exitCode)
{
    return call<BOOL(HANDLE, UINT)>(kTerminate, FALSE, process, exitCode);
}

DWORD WaitForSingleObject(HANDLE object, DWORD timeoutMs)
{
    return call<DWORD(HANDLE, DWORD)>(kWait, WAIT_FAILED, object, timeoutMs);
}

BOOL CloseHandle(HANDLE object)
{
    return call<BOOL(HANDLE)>(kClose, FALSE, object);
}

DWORD GetLastError()
{
    if (tUnboundError != ERROR_SUCCESS)
        return tUnboundError;
    void *fn = entryPoint(kLastError);
    return fn ? reinterpret_cast<DWORD (*)()>(fn)() : ERROR_PROC_NOT_FOUND;
}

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
    // The old module stays loaded: what it gave out may still be in use.
    b.name = name.empty() ? kDefaultModule : name;
    b.current.store(nullptr, std::memory_order_release);
}

HANDLE openForTermination(DWORD processId)
{
    // The module's OpenProcess checks the start time the latest snapshot recorded.
    return OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId);
}

} // namespace platform
