/*
 * Lists the machine's processes in two ways: by hand from the stat files in /proc, and through
 * libproc2. floorScan() hands the text of each file to parse(), which moves one pointer through
 * the fields from left to right, so its calls must keep the order of the line. Procps holds a
 * library handle for its lifetime, and reap() fetches through it.
 */
#include "References.h"

#include <cstring>
#include <stdexcept>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <libproc2/pids.h>

namespace reference {
namespace {

// Parses a decimal number at p, moving p past it and the space after it.
template <typename T> T number(const char *&p, const char *end)
{
    bool negative = false;
    if (p < end && *p == '-') {
        negative = true;
        ++p;
    }
    T n = 0;
    while (p < end && *p >= '0' && *p <= '9')
        n = n * 10 + static_cast<T>(*p++ - '0');
    // Steps over the one character after the number, whatever it is: from "-20 0 4" the result is
    // -20 and p stands at the 0.
    if (p < end)
        ++p;
    return negative ? static_cast<T>(-n) : n;
}

void skip(const char *&p, const char *end, int fields)
{
    while (fields > 0 && p < end) {
        if (*p++ == ' ')
            --fields;
    }
}

bool parse(const char *text, std::size_t len, StatLine &s)
{
    const char *end = text + len;
    const char *p = text;
    s.pid = number<long>(p, end);
    const char *open = p;
    // The name may itself hold spaces and brackets, so its end is the last bracket: "7 (a) b) S 1"
    // gives "a) b".
    const auto *close =
        static_cast<const char *>(::memrchr(open, ')', static_cast<std::size_t>(end - open)));
    if (open >= end || *open != '(' || !close || close <= open)
        return false;
    const std::size_t n = std::min<std::size_t>(close - open - 1, sizeof s.comm - 1);
    std::memcpy(s.comm, open + 1, n);
    s.comm[n] = '\0';
    // If the bracket is the last byte, p lands beyond end; the helpers then read nothing and the
    // final test refuses the line.
    p = close + 2;   // field 3
    skip(p, end, 1); // state
    s.ppid = number<long>(p, end);
    skip(p, end, 4); // 5..8
    s.flags = number<std::uint32_t>(p, end);
    // Flags was field 9 and p stands at field 10, so eight spaces on lies field 18, the priority.
    skip(p, end, 8); // 10..17
    s.priority = number<long>(p, end);
    skip(p, end, 1); // 19
    s.numThreads = number<long>(p, end);
    skip(p, end, 1); // 21
    s.startTime = number<std::uint64_t>(p, end);
    return p <= end;
}

} // namespace

std::size_t floorScan(std::vector<StatLine> &out)
{
    out.clear();
    DIR *dir = ::opendir("/proc");
    if (!dir)
        return 0;
    const int root = ::dirfd(dir);
    char path[64];
    char buf[1024];
    while (const dirent *de = ::readdir(dir)) {
        if (de->d_name[0] < '1' || de->d_name[0] > '9')
            continue;
        const std::size_t n = std::strlen(de->d_name);
        std::memcpy(path, de->d_name, n);
        std::memcpy(path + n, "/stat", 6);
        const int fd = ::openat(root, path, O_RDONLY | O_CLOEXEC);
        // A process that ended since readdir() is passed over.
        if (fd < 0)
            continue;
        const ssize_t len = ::read(fd, buf, sizeof buf);
        ::close(fd);
        StatLine s;
        if (len > 0 && parse(buf, static_cast<std::size_t>(len), s))
            out.push_back(s);
    }
    ::closedir(dir);
    return out.size();
}

namespace {
// reap() reads the values by their place in this list, so a change of order has to be made there
// too.
pids_item kItems[] = {PIDS_ID_PID, PIDS_ID_PPID, PIDS_NLWP, PIDS_PRIORITY, PIDS_CMD};
}

Procps::Procps()
{
    if (procps_pids_new(&mInfo, kItems, static_cast<int>(std::size(kItems))) < 0)
        throw std::runtime_error("procps_pids_new failed");
}

Procps::~Procps()
{
    procps_pids_unref(&mInfo);
}

std::size_t Procps::reap(std::uint64_t &checksum)
{
    // One entry for each process, not each thread. The result belongs to mInfo and is not freed
    // here.
    pids_fetch *fetch = procps_pids_reap(mInfo, PIDS_FETCH_TASKS_ONLY);
    if (!fetch)
        return 0;
    const int total = fetch->counts->total;
    for (int i = 0; i < total; ++i) {
        pids_stack *s = fetch->stacks[i];
        checksum += static_cast<std::uint64_t>(PIDS_VAL(0, s_int, s, mInfo));
        checksum += static_cast<std::uint64_t>(PIDS_VAL(1, s_int, s, mInfo));
        checksum += static_cast<std::uint64_t>(PIDS_VAL(2, s_int, s, mInfo));
        checksum += static_cast<std::uint64_t>(PIDS_VAL(3, s_int, s, mInfo));
        checksum += static_cast<unsigned char>(PIDS_VAL(4, str, s, mInfo)[0]);
    }
    return static_cast<std::size_t>(total);
}

} // namespace reference
