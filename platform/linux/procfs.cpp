#include "procfs.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace procfs {
namespace {

// Splits off the next space-separated field.
std::string_view nextField(std::string_view &rest)
{
    // Byte loops: the fields are a few characters each, shorter than a library search
    // takes to set up, and every snapshot splits twenty of them per process.
    const char *p = rest.data();
    const char *const end = p + rest.size();
    while (p < end && *p == ' ')
        ++p;
    const char *const start = p;
    while (p < end && *p != ' ')
        ++p;
    rest = std::string_view(p, static_cast<std::size_t>(end - p));
    return std::string_view(start, static_cast<std::size_t>(p - start));
}

template <typename T> bool toNumber(std::string_view text, T &out)
{
    if (text.empty())
        return false;
    const auto *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// How much of a file the caller needs: all of it, or only up to what ends its first
// line (stat: the kernel writes the line, newline included, in one read) or its first
// string (cmdline: argv[0] ends at the first NUL). Stopping there saves the read that
// would only report the end of the file.
enum class Until { End, LineEnd, FirstNul };

// Reads an open file into buf, until it is full, at its end, or holds what until asks
// for; returns the length read, or -1.
ssize_t readOpenFile(int fd, char *buf, std::size_t size, Until until)
{
    std::size_t total = 0;
    while (total < size) {
        const ssize_t n = ::read(fd, buf + total, size - total);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        const char *const got = buf + total;
        total += static_cast<std::size_t>(n);
        if ((until == Until::LineEnd && buf[total - 1] == '\n') ||
            (until == Until::FirstNul && std::memchr(got, '\0', static_cast<std::size_t>(n))))
            break;
    }
    return static_cast<ssize_t>(total);
}

// Reads a small file relative to a directory descriptor as readOpenFile does.
ssize_t readSmallFile(int dirFd, const char *name, char *buf, std::size_t size,
                      Until until = Until::End)
{
    const int fd = ::openat(dirFd, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const ssize_t total = readOpenFile(fd, buf, size, until);
    ::close(fd);
    return total;
}

} // namespace

std::optional<StatFields> parseStat(std::string_view text)
{
    const auto open = text.find('(');
    // memrchr: the last ')' is some two hundred bytes from the end, which a byte loop
    // walks one at a time.
    const void *last = ::memrchr(text.data(), ')', text.size());
    const auto close = last
                           ? static_cast<std::size_t>(static_cast<const char *>(last) - text.data())
                           : std::string_view::npos;
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return std::nullopt;

    StatFields f;
    auto pidText = text.substr(0, open);
    while (!pidText.empty() && pidText.back() == ' ')
        pidText.remove_suffix(1);
    if (!toNumber(pidText, f.pid))
        return std::nullopt;
    f.comm = text.substr(open + 1, close - open - 1);

    // Fields 3 onward, counted from the last ')'.
    std::string_view rest = text.substr(close + 1);
    std::string_view fields[20]; // fields 3..22
    for (auto &field : fields) {
        field = nextField(rest);
        if (field.empty())
            return std::nullopt;
    }
    while (!fields[19].empty() && fields[19].back() == '\n')
        fields[19].remove_suffix(1);
    const auto at = [&](int n) { return fields[n - 3]; };

    unsigned long flags = 0;
    if (!toNumber(at(4), f.ppid) || !toNumber(at(9), flags) || !toNumber(at(18), f.priority) ||
        !toNumber(at(20), f.numThreads) || !toNumber(at(22), f.startTime))
        return std::nullopt;
    f.flags = static_cast<std::uint32_t>(flags);
    return f;
}

std::string_view cutUtf8(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    std::size_t cut = maxBytes;
    // Step back over continuation bytes to the start of the sequence at the cut, then
    // keep that sequence only if it ends before the cut.
    std::size_t lead = cut;
    while (lead > 0 && cut - lead < 3 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80)
        --lead;
    const auto b = static_cast<unsigned char>(text[lead]);
    std::size_t len = 1;
    if ((b & 0xE0) == 0xC0)
        len = 2;
    else if ((b & 0xF0) == 0xE0)
        len = 3;
    else if ((b & 0xF8) == 0xF0)
        len = 4;
    if (lead < cut && lead + len > cut)
        cut = lead;
    return text.substr(0, cut);
}

bool nameNeedsCmdline(std::string_view comm, std::uint32_t flags)
{
    return comm.size() == kCommCut && (flags & PF_KTHREAD) == 0;
}

std::string processName(std::string_view comm, std::uint32_t flags, std::string_view cmdline)
{
    std::string name;
    if (flags & PF_KTHREAD) {
        name.reserve(comm.size() + 2);
        name.append("[").append(comm).append("]");
    } else {
        name.assign(comm);
        if (nameNeedsCmdline(comm, flags)) {
            auto argv0 = cmdline.substr(0, cmdline.find('\0'));
            const auto slash = argv0.rfind('/');
            if (slash != std::string_view::npos)
                argv0.remove_prefix(slash + 1);
            if (argv0.size() > comm.size() && argv0.substr(0, comm.size()) == comm)
                name.assign(argv0);
        }
    }
    const auto kept = cutUtf8(name, MAX_PATH - 1);
    if (kept.size() < name.size()) {
        // A kernel-thread label keeps its closing bracket.
        const bool label = (flags & PF_KTHREAD) != 0;
        name = std::string(cutUtf8(name, MAX_PATH - 1 - (label ? 1 : 0)));
        if (label)
            name.push_back(']');
    }
    return name;
}

ProcessRecord makeRecord(const StatFields &stat, std::string name)
{
    ProcessRecord r;
    r.processId = static_cast<DWORD>(stat.pid);
    r.threads = static_cast<DWORD>(stat.numThreads);
    r.parentProcessId = static_cast<DWORD>(stat.ppid);
    r.priority = static_cast<LONG>(stat.priority);
    r.flags = stat.flags;
    if (name.size() > MAX_PATH - 1)
        name.resize(MAX_PATH - 1);
    r.name = std::move(name);
    r.startTime = stat.startTime;
    return r;
}

PROCESSENTRY32 ProcessRecord::entry() const
{
    PROCESSENTRY32 e{};
    e.dwSize = sizeof(PROCESSENTRY32);
    e.th32ProcessID = processId;
    e.cntThreads = threads;
    e.th32ParentProcessID = parentProcessId;
    e.pcPriClassBase = priority;
    e.dwFlags = flags;
    const auto n = std::min(name.size(), MAX_PATH - 1);
    std::memcpy(e.szExeFile, name.data(), n);
    e.szExeFile[n] = '\0';
    return e;
}

namespace {

// dir + "/" + name into path; false when it does not fit.
bool joinPath(char (&path)[PATH_MAX], std::string_view dir, const char *name)
{
    const std::size_t nameLen = std::strlen(name);
    if (dir.size() + 1 + nameLen + 1 > sizeof path)
        return false;
    std::memcpy(path, dir.data(), dir.size());
    path[dir.size()] = '/';
    std::memcpy(path + dir.size() + 1, name, nameLen + 1);
    return true;
}

// Reads and parses the stat of process pid, dir/stat under at. nullopt, with the reason
// in *error, when it cannot be read or names another process than its directory (a
// crafted tree).
std::optional<StatFields> readStat(int at, std::string_view dir, long pid, char (&stat)[1024],
                                   int *error)
{
    char path[PATH_MAX];
    errno = ENAMETOOLONG;
    const ssize_t len = joinPath(path, dir, "stat")
                            ? readSmallFile(at, path, stat, sizeof stat, Until::LineEnd)
                            : -1;
    if (len < 0) {
        if (error)
            *error = errno;
        return std::nullopt;
    }
    auto fields = parseStat(std::string_view(stat, static_cast<std::size_t>(len)));
    if (!fields || fields->pid != pid) {
        if (error)
            *error = ESRCH;
        return std::nullopt;
    }
    return fields;
}

} // namespace

std::optional<ProcessRecord> readEntry(int at, std::string_view dir, long pid, int *error)
{
    char stat[1024];
    const auto fields = readStat(at, dir, pid, stat, error);
    if (!fields)
        return std::nullopt;
    char cmdline[4096];
    std::string_view args;
    if (nameNeedsCmdline(fields->comm, fields->flags)) {
        // An unreadable cmdline degrades the name to the kernel's cut, not the list.
        // Opened by path, it is still this process's: the kernel hands identifiers out
        // in turn, so one cannot come back within the microseconds since stat.
        char path[PATH_MAX];
        const ssize_t n = joinPath(path, dir, "cmdline")
                              ? readSmallFile(at, path, cmdline, sizeof cmdline, Until::FirstNul)
                              : -1;
        if (n > 0)
            args = std::string_view(cmdline, static_cast<std::size_t>(n));
    }
    return makeRecord(*fields, processName(fields->comm, fields->flags, args));
}

std::string_view PidText::of(int pid)
{
    const auto [last, ec] = std::to_chars(mText, mText + sizeof mText, pid);
    return std::string_view(mText, static_cast<std::size_t>(last - mText));
}

std::optional<int> entryPid(const char *name)
{
    if (*name < '1' || *name > '9')
        return std::nullopt;
    long pid = 0;
    // Only a number a pid_t can hold names a process; a longer one would be cut to 32
    // bits and turn into another process's identifier.
    if (!toNumber(std::string_view(name), pid) || pid > INT_MAX)
        return std::nullopt;
    return static_cast<int>(pid);
}

TreeEntries::TreeEntries(const std::string &root) : mDir(::opendir(root.c_str()))
{
    if (!mDir)
        return;
    while (const dirent *de = ::readdir(mDir)) {
        if (const auto pid = entryPid(de->d_name))
            mPids.push_back(*pid);
    }
}

TreeEntries::~TreeEntries()
{
    if (mDir)
        ::closedir(mDir);
}

int TreeEntries::rootFd() const
{
    return mDir ? ::dirfd(mDir) : -1;
}

void readBlock(int rootFd, const int *pids, std::size_t count, ProcessRecord *slots)
{
    PidText text;
    for (std::size_t k = 0; k < count; ++k) {
        if (auto record = readEntry(rootFd, text.of(pids[k]), pids[k]))
            slots[k] = std::move(*record);
    }
}

std::vector<ProcessRecord> keepRead(std::vector<ProcessRecord> slots)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].processId != 0 && kept++ != i)
            slots[kept - 1] = std::move(slots[i]);
    }
    slots.resize(kept);
    return slots;
}

std::vector<ProcessRecord> readProcessesPlain(const std::string &root)
{
    const TreeEntries tree(root);
    std::vector<ProcessRecord> slots(tree.pids().size());
    readBlock(tree.rootFd(), tree.pids().data(), slots.size(), slots.data());
    return keepRead(std::move(slots));
}

std::optional<ProcessRecord> readProcess(const std::string &root, long pid, int *error)
{
    return readEntry(AT_FDCWD, root + "/" + std::to_string(pid), pid, error);
}

std::optional<std::uint64_t> readStartTime(const std::string &root, long pid, int *error)
{
    char stat[1024];
    const auto fields = readStat(AT_FDCWD, root + "/" + std::to_string(pid), pid, stat, error);
    if (!fields)
        return std::nullopt;
    return fields->startTime;
}

std::optional<long> readPidfdNumber(const std::string &root, int pidfd, int *error)
{
    const std::string path = root + "/self/fdinfo/" + std::to_string(pidfd);
    char info[1024];
    const ssize_t len = readSmallFile(AT_FDCWD, path.c_str(), info, sizeof info - 1);
    if (len < 0) {
        if (error)
            *error = errno;
        return std::nullopt;
    }
    const std::string_view text(info, static_cast<std::size_t>(len));
    for (std::size_t at = 0; at < text.size();) {
        const auto end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (line.substr(0, 4) != "Pid:")
            continue;
        line.remove_prefix(4);
        while (!line.empty() && (line.front() == '\t' || line.front() == ' '))
            line.remove_prefix(1);
        long number = 0;
        if (toNumber(line, number))
            return number;
        break;
    }
    if (error)
        *error = EINVAL; // a descriptor that is no pidfd
    return std::nullopt;
}

} // namespace procfs
