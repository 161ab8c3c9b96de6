#include "creationtimes.h"

#include <mutex>
#include <unordered_map>

namespace platform::windows {
namespace {

struct Register {
    std::mutex mutex;
    HANDLE snapshot = nullptr;
    std::unordered_map<DWORD, CreationTime> created;
};

Register &listed()
{
    static Register reg;
    return reg;
}

} // namespace

std::optional<CreationTime> creationTime(HANDLE process)
{
    FILETIME created{};
    FILETIME exited{};
    FILETIME kernel{};
    FILETIME user{};
    if (!::GetProcessTimes(process, &created, &exited, &kernel, &user))
        return std::nullopt;
    return (static_cast<CreationTime>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

void beginSnapshot(HANDLE snapshot)
{
    Register &reg = listed();
    std::lock_guard lock(reg.mutex);
    reg.snapshot = snapshot;
    reg.created.clear();
}

void recordListed(HANDLE snapshot, DWORD processId)
{
    {
        Register &reg = listed();
        std::lock_guard lock(reg.mutex);
        if (snapshot != reg.snapshot)
            return;
    }
    // Read outside the lock: opening a process may take a while.
    std::optional<CreationTime> time;
    if (const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId)) {
        time = creationTime(process);
        ::CloseHandle(process);
    }
    Register &reg = listed();
    std::lock_guard lock(reg.mutex);
    if (snapshot != reg.snapshot)
        return;
    if (time)
        reg.created.insert_or_assign(processId, *time);
    else
        reg.created.erase(processId);
}

std::optional<CreationTime> listedCreationTime(DWORD processId)
{
    Register &reg = listed();
    std::lock_guard lock(reg.mutex);
    const auto it = reg.created.find(processId);
    if (it == reg.created.end())
        return std::nullopt;
    return it->second;
}

void setListedCreationTime(DWORD processId, CreationTime time)
{
    Register &reg = listed();
    std::lock_guard lock(reg.mutex);
    reg.created.insert_or_assign(processId, time);
}

} // namespace platform::windows
