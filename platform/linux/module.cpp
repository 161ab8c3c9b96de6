// The Linux ToolHelp module: a shared library that stands in for the part of the
// Windows kernel module the program uses. Its entry points are exported with C linkage
// under the Windows names and bound by name from the program at first use.

#include "procfs.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#define ZB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

thread_local DWORD tLastError = ERROR_SUCCESS;

BOOL fail(DWORD error)
{
    tLastError = error;
    return FALSE;
}

struct Snapshot {
    std::vector<procfs::ProcessRecord> records;
    std::size_t next = 0;
};

// Owns its pidfd: moved, never copied, so the descriptor is closed exactly once and a
// handle never signals through a number the system has since given to another file.
struct Process {
    int pidfd = -1;
    DWORD access = 0;
    pid_t pid = 0;
    std::uint64_t startTime = 0; // 0 when it could not be read

    Process(int fd, DWORD desiredAccess, pid_t id, std::uint64_t started)
        : pidfd(fd), access(desiredAccess), pid(id), startTime(started)
    {
    }
    Process(Process &&other) noexcept
        : pidfd(std::exchange(other.pidfd, -1)), access(other.access), pid(other.pid),
          startTime(other.startTime)
    {
    }
    Process(const Process &) = delete;
    Process &operator=(const Process &) = delete;
    Process &operator=(Process &&) = delete;
    ~Process()
    {
        if (pidfd >= 0)
            ::close(pidfd);
    }
};

using Object = std::variant<Snapshot, Process>;

// Handles are numbers in a table, like the kernel's, so a stale or foreign handle is
// refused instead of being followed.
class HandleTable {
public:
    HANDLE add(Object object)
    {
        std::lock_guard lock(mMutex);
        mNext += 4;
        mObjects.emplace(mNext, std::make_unique<Object>(std::move(object)));
        return reinterpret_cast<HANDLE>(mNext);
    }

    template <typename T, typename F> auto with(HANDLE h, F &&f) -> decltype(f(std::declval<T &>()))
    {
        std::lock_guard lock(mMutex);
        const auto it = mObjects.find(reinterpret_cast<std::uintptr_t>(h));
        if (it == mObjects.end() || !std::holds_alternative<T>(*it->second))
            return {};
        return f(std::get<T>(*it->second));
    }

    bool close(HANDLE h)
    {
        std::unique_ptr<Object> gone;
        std::lock_guard lock(mMutex);
        const auto it = mObjects.find(reinterpret_cast<std::uintptr_t>(h));
        if (it == mObjects.end())
            return false;
        gone = std::move(it->second);
        mObjects.erase(it);
        return true;
    }

private:
    std::mutex mMutex;
    std::uintptr_t mNext = 0;
    std::unordered_map<std::uintptr_t, std::unique_ptr<Object>> mObjects;
};

HandleTable &handles()
{
    static HandleTable table;
    return table;
}

// The start time of every process the latest snapshot listed. A process may be opened
// for termination only if it is the one listed: same identifier, same start time.
// A flat list in snapshot order: built in one pass and one allocation per snapshot,
// searched only when a process is opened for termination.
struct Register {
    std::mutex mutex;
    std::vector<std::pair<DWORD, std::uint64_t>> started;

    // The start time listed for the identifier (its first listing), if any.
    std::optional<std::uint64_t> find(DWORD processId) const
    {
        for (const auto &[id, start] : started) {
            if (id == processId)
                return start;
        }
        return std::nullopt;
    }
};

Register &listed()
{
    static Register reg;
    return reg;
}

std::string &procRoot()
{
    static std::string root = "/proc";
    return root;
}

// A read of the processes begun before the first snapshot was asked for, so that it
// runs while the program starts; the first snapshot helps it finish and takes its
// records.
struct Prefetch {
    std::mutex mutex;
    std::string root; // the tree it reads: a snapshot of another tree reads afresh
    std::future<std::shared_ptr<procfs::TreeRead>> listed; // once the entries are listed
    std::future<void> read;                                // once its threads are done
};

Prefetch &prefetched()
{
    static Prefetch prefetch;
    return prefetch;
}

// The records of the pending prefetch of root, read with its threads and this one;
// nullopt when none is pending or it reads another tree. Either way none is pending
// after it.
std::optional<std::vector<procfs::ProcessRecord>> takePrefetched(const std::string &root)
{
    Prefetch &p = prefetched();
    std::future<std::shared_ptr<procfs::TreeRead>> listed;
    std::future<void> read;
    {
        std::lock_guard lock(p.mutex);
        if (!p.read.valid())
            return std::nullopt;
        listed = std::move(p.listed);
        read = std::move(p.read);
        if (p.root != root)
            return std::nullopt; // its thread is joined on the way out, its records dropped
    }
    const std::shared_ptr<procfs::TreeRead> tree = listed.get();
    tree->readShare();
    read.get();
    return tree->take();
}

int pidfdOpen(pid_t pid)
{
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

int pidfdSendSignal(int pidfd, int sig)
{
    return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidfd, sig, nullptr, 0));
}

} // namespace

ZB_EXPORT HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD /*processId*/)
{
    if ((flags & TH32CS_SNAPPROCESS) == 0) {
        tLastError = ERROR_INVALID_PARAMETER;
        return INVALID_HANDLE_VALUE;
    }
    try {
        Snapshot snap;
        if (auto records = takePrefetched(procRoot()))
            snap.records = std::move(*records);
        else
            snap.records = procfs::readProcesses(procRoot());
        {
            Register &reg = listed();
            std::vector<std::pair<DWORD, std::uint64_t>> started;
            started.reserve(snap.records.size());
            for (const auto &r : snap.records)
                started.emplace_back(r.entry.th32ProcessID, r.startTime);
            std::lock_guard lock(reg.mutex);
            reg.started.swap(started);
        }
        return handles().add(std::move(snap));
    } catch (const std::bad_alloc &) {
        tLastError = ERROR_NOT_ENOUGH_MEMORY;
        return INVALID_HANDLE_VALUE;
    }
}

namespace {

BOOL copyEntry(HANDLE snapshot, PROCESSENTRY32 *entry, bool first)
{
    if (!entry)
        return fail(ERROR_INVALID_PARAMETER);
    if (entry->dwSize != sizeof(PROCESSENTRY32))
        return fail(ERROR_BAD_LENGTH);
    DWORD error = ERROR_INVALID_HANDLE;
    const bool ok = handles().with<Snapshot>(snapshot, [&](Snapshot &s) {
        if (first)
            s.next = 0;
        if (s.next >= s.records.size()) {
            error = ERROR_NO_MORE_FILES;
            return false;
        }
        std::memcpy(entry, &s.records[s.next++].entry, sizeof(PROCESSENTRY32));
        return true;
    });
    return ok ? TRUE : fail(error);
}

} // namespace

ZB_EXPORT BOOL Process32First(HANDLE snapshot, PROCESSENTRY32 *entry)
{
    return copyEntry(snapshot, entry, true);
}

ZB_EXPORT BOOL Process32Next(HANDLE snapshot, PROCESSENTRY32 *entry)
{
    return copyEntry(snapshot, entry, false);
}

ZB_EXPORT HANDLE OpenProcess(DWORD desiredAccess, BOOL /*inheritHandle*/, DWORD processId)
{
    // 0 and anything that would turn negative as a pid_t would signal a process group
    // or every process of the user: such an identifier names no single process.
    if (processId == 0 || processId > static_cast<DWORD>(INT_MAX)) {
        tLastError = ERROR_INVALID_PARAMETER;
        return nullptr;
    }
    const auto pid = static_cast<pid_t>(processId);
    const int fd = pidfdOpen(pid);
    if (fd < 0) {
        tLastError = errno == EPERM ? ERROR_ACCESS_DENIED : ERROR_NOT_FOUND;
        return nullptr;
    }
    const auto now = procfs::readStartTime(procRoot(), pid);
    Process process(fd, desiredAccess, pid, now.value_or(0));
    if (desiredAccess & PROCESS_TERMINATE) {
        // The pidfd pins the process: if it is the one listed now, it stays that one.
        // If the identifier was reused after the snapshot, the start time differs.
        std::optional<std::uint64_t> expected;
        {
            Register &reg = listed();
            std::lock_guard lock(reg.mutex);
            expected = reg.find(processId);
        }
        if (!expected || !now || *expected != *now) {
            tLastError = ERROR_NOT_FOUND;
            return nullptr;
        }
    }
    try {
        return handles().add(std::move(process));
    } catch (const std::bad_alloc &) {
        tLastError = ERROR_NOT_ENOUGH_MEMORY;
        return nullptr;
    }
}

ZB_EXPORT BOOL TerminateProcess(HANDLE process, UINT /*exitCode*/)
{
    int result = -1;
    int error = EBADF;
    const bool found = handles().with<Process>(process, [&](Process &p) {
        if ((p.access & PROCESS_TERMINATE) == 0) {
            error = EACCES;
            return true;
        }
        result = pidfdSendSignal(p.pidfd, SIGKILL);
        error = errno;
        return true;
    });
    if (!found)
        return fail(ERROR_INVALID_HANDLE);
    if (result == 0)
        return TRUE;
    // ESRCH: it has already ended, which is what was asked.
    if (error == ESRCH)
        return TRUE;
    return fail(error == EPERM || error == EACCES ? ERROR_ACCESS_DENIED : ERROR_INVALID_HANDLE);
}

namespace {

// Windows lists a process no more once it has ended; Linux lists it until its parent
// reaps it. Within the caller's time, wait for that too, so that a snapshot taken
// right after the wait no longer lists a process whose parent reaps it at once.
void awaitReaping(pid_t pid, std::uint64_t startTime,
                  std::chrono::steady_clock::time_point deadline)
{
    while (std::chrono::steady_clock::now() < deadline) {
        const auto now = procfs::readStartTime(procRoot(), pid);
        if (!now || *now != startTime)
            return;
        ::usleep(2000);
    }
}

} // namespace

ZB_EXPORT DWORD WaitForSingleObject(HANDLE object, DWORD timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int fd = -1;
    pid_t pid = 0;
    std::uint64_t startTime = 0;
    const bool found = handles().with<Process>(object, [&](Process &p) {
        fd = ::dup(p.pidfd);
        pid = p.pid;
        startTime = p.startTime;
        return true;
    });
    if (!found || fd < 0) {
        tLastError = ERROR_INVALID_HANDLE;
        return WAIT_FAILED;
    }
    pollfd pfd{fd, POLLIN, 0};
    const int timeout = timeoutMs > static_cast<DWORD>(INT_MAX) ? -1 : static_cast<int>(timeoutMs);
    int n;
    do {
        n = ::poll(&pfd, 1, timeout);
    } while (n < 0 && errno == EINTR);
    ::close(fd);
    if (n < 0) {
        tLastError = ERROR_INVALID_HANDLE;
        return WAIT_FAILED;
    }
    if (n == 0)
        return WAIT_TIMEOUT;
    if (timeout >= 0 && startTime != 0)
        awaitReaping(pid, startTime, deadline);
    return WAIT_OBJECT_0;
}

ZB_EXPORT BOOL CloseHandle(HANDLE object)
{
    return handles().close(object) ? TRUE : fail(ERROR_INVALID_HANDLE);
}

ZB_EXPORT DWORD GetLastError()
{
    return tLastError;
}

// Begins reading the processes on a thread of its own, for the next snapshot to take
// (see platform::prefetchProcesses). Does nothing while a read begun so is pending, or
// when no thread can be started.
ZB_EXPORT void ZembrotToolHelpPrefetch()
{
    Prefetch &p = prefetched();
    std::lock_guard lock(p.mutex);
    if (p.read.valid())
        return;
    try {
        p.root = procRoot();
        std::promise<std::shared_ptr<procfs::TreeRead>> listed;
        auto listedFuture = listed.get_future();
        // The caller goes on starting up meanwhile: the read leaves it a core until the
        // first snapshot, which reads along.
        const unsigned threads = std::max(procfs::cores(), 2u) - 1;
        p.read = std::async(std::launch::async,
                            [root = p.root, threads, listed = std::move(listed)]() mutable {
                                std::shared_ptr<procfs::TreeRead> tree;
                                try {
                                    tree = std::make_shared<procfs::TreeRead>(root);
                                } catch (...) {
                                    listed.set_exception(std::current_exception());
                                    return;
                                }
                                listed.set_value(tree);
                                tree->readWith(threads);
                            });
        p.listed = std::move(listedFuture);
    } catch (const std::exception &) {
        // No thread to be had (or no memory for one): the snapshot reads for itself.
        p.read = {};
    }
}

// For tests: reads processes from another tree than /proc (a fixture). Not part of the
// Windows surface; the program never calls it.
ZB_EXPORT void ZembrotToolHelpSetRoot(const char *root)
{
    procRoot() = (root && *root) ? root : "/proc";
}
