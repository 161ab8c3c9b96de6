// Binds the kernel calls by name from the project's ToolHelp module at their first use,
// as the Windows build binds them from kernel32.dll.

#include "../winapi.h"

#include <mutex>
#include <string>

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace {

constexpr const char *kDefaultModule = "libzembrot-toolhelp.so";

struct Binding {
    std::mutex mutex;
    std::string name = kDefaultModule;
    void *module = nullptr;
    bool tried = false;
};

Binding &binding()
{
    static Binding b;
    return b;
}

// The directory of the running program, from the kernel, never the current directory.
std::string programDirectory()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    std::string exe(path, static_cast<std::size_t>(n));
    return exe.substr(0, exe.rfind('/'));
}

void *openModule(const std::string &name)
{
    // A bare name is never handed to dlopen, which would search LD_LIBRARY_PATH.
    if (name.find('/') != std::string::npos)
        return ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    const std::string dir = programDirectory();
    if (dir.empty())
        return nullptr;
    for (const char *sub : {"/", "/../lib/zembrot/"}) {
        if (void *m = ::dlopen((dir + sub + name).c_str(), RTLD_NOW | RTLD_LOCAL))
            return m;
    }
    return nullptr;
}

// The address of an entry point, bound on first use; nullptr when it cannot be bound.
void *entryPoint(const char *symbol)
{
    Binding &b = binding();
    std::lock_guard lock(b.mutex);
    if (!b.tried) {
        b.tried = true;
        b.module = openModule(b.name);
    }
    return b.module ? ::dlsym(b.module, symbol) : nullptr;
}

// Calls the named entry point, or returns the given value when it is not bound.
template <typename Fn, typename R, typename... Args>
R call(const char *symbol, R unbound, Args... args)
{
    // Each entry point is looked up once per binding; a rebinding (tests) clears these.
    void *fn = entryPoint(symbol);
    if (!fn)
        return unbound;
    return reinterpret_cast<Fn *>(fn)(args...);
}

thread_local DWORD tUnboundError = ERROR_SUCCESS;

} // namespace

namespace toolhelp {

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId)
{
    return call<HANDLE(DWORD, DWORD)>("CreateToolhelp32Snapshot", HANDLE{}, flags, processId);
}

BOOL Process32First(HANDLE snapshot, PROCESSENTRY32 *entry)
{
    return call<BOOL(HANDLE, PROCESSENTRY32 *)>("Process32First", FALSE, snapshot, entry);
}

BOOL Process32Next(HANDLE snapshot, PROCESSENTRY32 *entry)
{
    return call<BOOL(HANDLE, PROCESSENTRY32 *)>("Process32Next", FALSE, snapshot, entry);
}

} // namespace toolhelp

namespace {

template <typename Fn, typename R, typename... Args>
R callOrFail(const char *symbol, R unbound, Args... args)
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

HANDLE OpenProcess(DWORD desiredAccess, BOOL inheritHandle, DWORD processId)
{
    return callOrFail<HANDLE(DWORD, BOOL, DWORD)>("OpenProcess", HANDLE{}, desiredAccess,
                                                  inheritHandle, processId);
}

BOOL TerminateProcess(HANDLE process, UINT exitCode)
{
    return callOrFail<BOOL(HANDLE, UINT)>("TerminateProcess", FALSE, process, exitCode);
}

DWORD WaitForSingleObject(HANDLE object, DWORD timeoutMs)
{
    return callOrFail<DWORD(HANDLE, DWORD)>("WaitForSingleObject", WAIT_FAILED, object, timeoutMs);
}

BOOL CloseHandle(HANDLE object)
{
    return callOrFail<BOOL(HANDLE)>("CloseHandle", FALSE, object);
}

DWORD GetLastError()
{
    if (tUnboundError != ERROR_SUCCESS)
        return tUnboundError;
    return call<DWORD()>("GetLastError", ERROR_PROC_NOT_FOUND);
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
    // The old module stays loaded: handles it gave out may still be closed through it.
    b.name = name.empty() ? kDefaultModule : name;
    b.module = nullptr;
    b.tried = false;
}

HANDLE openForTermination(DWORD processId)
{
    // The module's OpenProcess checks the start time the latest snapshot recorded.
    return OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId);
}

} // namespace platform
