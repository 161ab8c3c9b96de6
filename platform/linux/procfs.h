#pragma once
// Reading processes from a /proc tree. One small pure function per file, given the
// file's text by the caller, and one reader that walks a tree given as its root.

#include "../win32types.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>

namespace procfs {

// The kernel's flag for kernel threads.
inline constexpr std::uint32_t PF_KTHREAD = 0x00200000;
// The kernel cuts a process's name (comm) to this many bytes.
inline constexpr std::size_t kCommCut = 15;

// The fields of /proc/PID/stat the program uses. The name is the text between the
// first '(' and the LAST ')'; every later field is counted from that ')'.
struct StatFields {
    long pid = 0;               // field 1
    std::string_view comm;      // field 2, a view into the parsed text
    long ppid = 0;              // field 4
    std::uint32_t flags = 0;    // field 9
    long priority = 0;          // field 18
    long numThreads = 0;        // field 20
    std::uint64_t startTime = 0; // field 22, clock ticks after boot
};

// Parses one stat line. nullopt when it is cut short or not of that form.
std::optional<StatFields> parseStat(std::string_view text);

// The process's name: the kernel's name; when that is exactly kCommCut bytes long and
// the last component of argv[0] (the first NUL-ended string of cmdline) starts with it,
// that component instead. Kernel threads are written as a bracketed label. Cut to
// MAX_PATH - 1 bytes without splitting a UTF-8 sequence.
std::string processName(std::string_view comm, std::uint32_t flags, std::string_view cmdline);

// Whether processName needs cmdline for this name; lets the reader skip the read.
bool nameNeedsCmdline(std::string_view comm, std::uint32_t flags);

// The longest prefix of text of at most maxBytes that does not end inside a UTF-8
// sequence. Bytes that are not UTF-8 are kept as single bytes.
std::string_view cutUtf8(std::string_view text, std::size_t maxBytes);

// One process as a snapshot keeps it: the fields of its record and, beside them, the
// start time that tells this process apart from a later one under the same identifier.
// The name is kept at its own length and the whole record made when it is handed out,
// so that a snapshot of many thousand processes holds a few dozen bytes for each
// rather than the record's fixed 296 (fewer pages to fault in, less to keep).
struct ProcessRecord {
    DWORD processId = 0;
    DWORD parentProcessId = 0;
    DWORD threads = 0;
    LONG priority = 0;
    DWORD flags = 0;
    std::uint64_t startTime = 0;
    std::string name; // at most MAX_PATH - 1 bytes

    // The whole record: dwSize set, the name NUL-terminated and the rest of it zero.
    PROCESSENTRY32 entry() const;
};

// The record of one process from its stat fields and name.
ProcessRecord makeRecord(const StatFields &stat, std::string name);

// Reads every process under root (default /proc), in the order of the root's directory
// entries whatever the threads. A process that vanishes while it is read is skipped; a
// missing or unreadable root gives an empty list. Reads with the given number of threads
// (the caller's among them; never more than one per 64 entries), or when that is 0
// with as many as repay their start: one for small trees, at most one per core the
// caller may run on. Safe to call from several threads at once.
std::vector<ProcessRecord> readProcesses(const std::string &root = "/proc", unsigned threads = 0);

// Whether a read opens and closes each block's stat files as one batch where the kernel
// allows it (the default), or every file the ordinary way, as where it does not. The
// records are the same either way; tests read both ways.
void setBatchedOpens(bool on);

// One read of a tree that several threads may share. Made on one thread, which lists
// the root's entries; then readShare() and readWith() may run on any number of threads
// at once, each reading entries not yet taken until none is left; once every one of
// them has returned, take() gives the records, as readProcesses does.
class TreeRead {
public:
    explicit TreeRead(const std::string &root);
    ~TreeRead();
    TreeRead(const TreeRead &) = delete;
    TreeRead &operator=(const TreeRead &) = delete;

    // Reads entries on the calling thread until none is left.
    void readShare();
    // Reads on the calling thread and as many more as readProcesses would for the same
    // threads argument, and returns when they are done.
    void readWith(unsigned threads);
    // The records read, in directory order; the read is spent afterwards.
    std::vector<ProcessRecord> take();

private:
    static constexpr std::size_t kBlock = 64;
    DIR *mDir = nullptr;
    std::vector<int> mPids;
    std::vector<ProcessRecord> mSlots;
    std::atomic<std::size_t> mNext{0};
};

// The cores this process may run on, at least 1.
unsigned cores();

// Reads one process under root as readProcesses does; nullopt when it cannot be read,
// with the reason (an errno value) in *error when error is given.
std::optional<ProcessRecord> readProcess(const std::string &root, long pid, int *error = nullptr);

// Reads the start time of one process; nullopt when it cannot be read, with the reason
// (an errno value) in *error when error is given.
std::optional<std::uint64_t> readStartTime(const std::string &root, long pid,
                                           int *error = nullptr);

// The number the process a pidfd of this process names has in the PID namespace of the
// /proc under root: the "Pid:" of root/self/fdinfo/FD. 0 when the process has no number
// there, -1 when it has ended. nullopt when it cannot be read (ENOENT: this process has
// no number in that namespace), with the reason in *error when error is given.
std::optional<long> readPidfdNumber(const std::string &root, int pidfd, int *error = nullptr);

} // namespace procfs
