// The Linux ToolHelp module: a shared library that stands in for the part of the
// Windows kernel module the program uses. Its entry points are exported with C linkage
// under the Windows names and bound by name from the program at first use.

#include "devices.h"
#include "procfs.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statfs.h>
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

// What tells a listed process apart from a later one under the same identifier.
struct Listed {
    DWORD pid = 0;
    std::uint64_t startTime = 0; // clock ticks after boot
    std::uint64_t inode = 0;     // its pidfs inode, where one was taken; else 0
};

// Every process the latest snapshot listed. A process may be opened for termination
// only if it is the one listed there. A flat list in snapshot order: built in one pass
// and one allocation per snapshot, searched only when a process is opened to be ended.
struct Register {
    std::mutex mutex;
    std::vector<Listed> started;
    std::uint64_t takenAt = 0; // boot time (ns) before the snapshot read its first process

    // The listing of the identifier (its first one), if any.
    std::optional<Listed> find(DWORD processId) const
    {
        for (const auto &l : started) {
            if (l.pid == processId)
                return l;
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

// The devices the reads are made with (set otherwise only by tests and benchmarks).
procfs::Devices &devices()
{
    static procfs::Devices chosen = procfs::kChosen;
    return chosen;
}

int pidfdOpen(pid_t pid)
{
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

int pidfdSendSignal(int pidfd, int sig)
{
    return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidfd, sig, nullptr, 0));
}

// The Windows error for a failed system call: a process that is not there, a refusal,
// or the system out of what it needs to act (never reported as a process not there).
DWORD errorOf(int errnum)
{
    switch (errnum) {
    case ESRCH:
    case ENOENT:
        return ERROR_NOT_FOUND;
    case EPERM:
    case EACCES:
        return ERROR_ACCESS_DENIED;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case ENOSYS:
        return ERROR_CALL_NOT_IMPLEMENTED;
    default:
        return ERROR_GEN_FAILURE;
    }
}

std::uint64_t bootTimeNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u +
           static_cast<std::uint64_t>(now.tv_nsec);
}

// Whether a process that started in this clock tick started before the moment: start
// times count ticks after boot, the moment is in nanoseconds of the same clock.
bool startedBefore(std::uint64_t startTick, std::uint64_t momentNs)
{
    static const auto nsPerTick = static_cast<std::uint64_t>(1000000000 / ::sysconf(_SC_CLK_TCK));
    return (startTick + 1) * nsPerTick <= momentNs;
}

// The pidfs inode of a pidfd: it names one process for the whole boot. 0 on kernels
// whose pidfds share one anonymous inode (before pidfs, Linux 6.9).
std::uint64_t pidfsInode(int pidfd)
{
    constexpr long kPidfsMagic = 0x50494446;
    struct statfs fs {};
    struct stat st {};
    if (::fstatfs(pidfd, &fs) != 0 || fs.f_type != kPidfsMagic || ::fstat(pidfd, &st) != 0)
        return 0;
    return static_cast<std::uint64_t>(st.st_ino);
}

// A pidfd opened by number names the process that holds that number in this program's
// PID namespace, which need not be the namespace of the /proc the list was read from.
// Reading the pidfd's own number through that /proc ties the two: ERROR_SUCCESS when
// the pidfd names the process holding pid there now, with its start time in *started.
DWORD holdsListedNumber(int pidfd, pid_t pid, std::uint64_t *started)
{
    int error = 0;
    // Read before the number: the process holds it still afterwards, so it held it
    // while its stat was read.
    const auto start = procfs::readStartTime(procRoot(), pid, &error);
    if (!start)
        return errorOf(error);
    const auto number = procfs::readPidfdNumber(procRoot(), pidfd, &error);
    if (!number) {
        // No fdinfo of its own there: the program is not in that /proc's namespace and
        // cannot tell which of its processes the listed number names.
        return error == ENOENT ? ERROR_ACCESS_DENIED : errorOf(error);
    }
    if (*number != pid)
        return ERROR_NOT_FOUND; // ended, or another process than the one listed
    *started = *start;
    return ERROR_SUCCESS;
}

// Whether the process a pidfd names, which holds the listed number now and started in
// the listed tick, is the very process the snapshot listed.
bool isTheListedProcess(int pidfd, const Listed &listing, std::uint64_t takenAt)
{
    // Started before the snapshot began: it held the number when the snapshot read it,
    // since a number passes to another process only once its holder is gone.
    if (startedBefore(listing.startTime, takenAt))
        return true;
    // Started within a tick of the snapshot: another process may have started in the
    // same tick under the same number, which the start time cannot tell apart. The
    // snapshot took such a process's pidfs inode where the kernel has one.
    const std::uint64_t inode = pidfsInode(pidfd);
    if (inode != 0)
        return listing.inode == inode;
    return true; // no pidfs: the start time is all there is to go on
}

// Takes the pidfs inode of each record that started within a tick of the snapshot,
// where the kernel has pidfs, and reads it again through its pidfd so that the record
// and the inode are of one process.
void identifyRecent(std::vector<procfs::ProcessRecord> &records, std::vector<std::uint64_t> &inodes,
                    std::uint64_t takenAt)
{
    inodes.assign(records.size(), 0);
    for (std::size_t i = 0; i < records.size(); ++i) {
        auto &record = records[i];
        if (startedBefore(record.startTime, takenAt))
            continue;
        const auto pid = static_cast<pid_t>(record.processId);
        const int fd = pidfdOpen(pid);
        if (fd < 0)
            continue;
        if (const std::uint64_t inode = pidfsInode(fd)) {
            // Read again while the pidfd is open; if its process holds the number after
            // the read, the record read is of that process and of no other.
            auto again = procfs::readProcess(procRoot(), pid);
            if (again && again->startTime == record.startTime &&
                procfs::readPidfdNumber(procRoot(), fd) == pid) {
                record = *again;
                inodes[i] = inode;
            }
        }
        ::close(fd);
    }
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
        const std::uint64_t takenAt = bootTimeNs();
        snap.records = procfs::readProcesses(procRoot(), devices());
        std::vector<std::uint64_t> inodes;
        identifyRecent(snap.records, inodes, takenAt);
        {
            Register &reg = listed();
            std::vector<Listed> started;
            started.reserve(snap.records.size());
            for (std::size_t i = 0; i < snap.records.size(); ++i) {
                const auto &r = snap.records[i];
                started.push_back({r.processId, r.startTime, inodes[i]});
            }
            std::lock_guard lock(reg.mutex);
            reg.started.swap(started);
            reg.takenAt = takenAt;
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
        const PROCESSENTRY32 made = s.records[s.next++].entry();
        std::memcpy(entry, &made, sizeof made);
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
        tLastError = errorOf(errno);
        return nullptr;
    }
    std::uint64_t started = 0;
    if (desiredAccess & PROCESS_TERMINATE) {
        std::optional<Listed> listing;
        std::uint64_t takenAt = 0;
        {
            Register &reg = listed();
            std::lock_guard lock(reg.mutex);
            listing = reg.find(processId);
            takenAt = reg.takenAt;
        }
        // The pidfd names one process for as long as it is open: the signal reaches that
        // process or none. It must be the one the snapshot listed under this number.
        DWORD error = listing ? holdsListedNumber(fd, pid, &started) : ERROR_NOT_FOUND;
        if (error == ERROR_SUCCESS &&
            (started != listing->startTime || !isTheListedProcess(fd, *listing, takenAt)))
            error = ERROR_NOT_FOUND;
        if (error != ERROR_SUCCESS) {
            ::close(fd);
            tLastError = error;
            return nullptr;
        }
    } else {
        started = procfs::readStartTime(procRoot(), pid).value_or(0);
    }
    Process process(fd, desiredAccess, pid, started);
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
        fd = ::fcntl(p.pidfd, F_DUPFD_CLOEXEC, 0);
        pid = p.pid;
        startTime = p.startTime;
        return true;
    });
    if (!found || fd < 0) {
        tLastError = ERROR_INVALID_HANDLE;
        return WAIT_FAILED;
    }
    pollfd pfd{fd, POLLIN, 0};
    const bool forever = timeoutMs > static_cast<DWORD>(INT_MAX);
    int n;
    do {
        // A signal interrupts the poll; what is left of the time is waited, not all of it.
        int timeout = -1;
        if (!forever) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
        }
        n = ::poll(&pfd, 1, timeout);
    } while (n < 0 && errno == EINTR);
    ::close(fd);
    if (n < 0) {
        tLastError = ERROR_INVALID_HANDLE;
        return WAIT_FAILED;
    }
    if (n == 0)
        return WAIT_TIMEOUT;
    if (!forever && startTime != 0)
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

// For tests and benchmarks: which of the devices the reads are made with, each 0 or 1
// (severalCores). Not part of the Windows surface; the program never calls it.
ZB_EXPORT void ZembrotToolHelpSetDevices(int severalCores)
{
    devices() = procfs::Devices{severalCores != 0};
}

// For tests: reads processes from another tree than /proc (a fixture). Not part of the
// Windows surface; the program never calls it.
ZB_EXPORT void ZembrotToolHelpSetRoot(const char *root)
{
    procRoot() = (root && *root) ? root : "/proc";
}
