#pragma once
// Reading processes from a /proc tree. One small pure function per file, given the
// file's text by the caller, and one reader that walks a tree given as its root.

#include "../win32types.h"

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
    long pid = 0;                // field 1
    std::string_view comm;       // field 2, a view into the parsed text
    long ppid = 0;               // field 4
    std::uint32_t flags = 0;     // field 9
    long priority = 0;           // field 18
    long numThreads = 0;         // field 20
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

// Reads the process of one entry, the one way every read reads it: dir/stat, relative to
// the directory at, and, where the name needs it, dir/cmdline. nullopt when it cannot be
// read or its stat names another process than pid (vanished meanwhile, or a crafted
// tree), with the reason (an errno value) in *error when error is given.
std::optional<ProcessRecord> readEntry(int at, std::string_view dir, long pid,
                                       int *error = nullptr);

// The decimal text of an identifier, as a process's directory is named.
class PidText {
public:
    std::string_view of(int pid);

private:
    char mText[16];
};

// The identifier a directory entry of a tree's root names, if it names a process.
std::optional<int> entryPid(const char *name);

// The process entries of a tree: its root held open, and the identifiers its directory
// lists, in the directory's order. A missing or unreadable root lists none.
class TreeEntries {
public:
    explicit TreeEntries(const std::string &root);
    ~TreeEntries();
    TreeEntries(const TreeEntries &) = delete;
    TreeEntries &operator=(const TreeEntries &) = delete;

    int rootFd() const; // -1 when the root could not be opened
    const std::vector<int> &pids() const { return mPids; }

private:
    DIR *mDir = nullptr;
    std::vector<int> mPids;
};

// Reads the processes pids[0..count) of the tree whose root is rootFd into slots[0..count),
// one by one with readEntry; a slot whose process cannot be read is left as it was
// (identifier 0, which no entry has).
void readBlock(int rootFd, const int *pids, std::size_t count, ProcessRecord *slots);

// The slots that were read, in their order.
std::vector<ProcessRecord> keepRead(std::vector<ProcessRecord> slots);

// The plain read of every process under root, on the calling thread, in the order of
// the root's directory entries: the reference every faster read gives the same records
// as. A process that vanishes while it is read is skipped; a missing or unreadable root
// gives an empty list.
std::vector<ProcessRecord> readProcessesPlain(const std::string &root = "/proc");

// Reads one process under root as a read of the tree does; nullopt when it cannot be read,
// with the reason (an errno value) in *error when error is given.
std::optional<ProcessRecord> readProcess(const std::string &root, long pid, int *error = nullptr);

// Reads the start time of one process; nullopt when it cannot be read, with the reason
// (an errno value) in *error when error is given.
std::optional<std::uint64_t> readStartTime(const std::string &root, long pid, int *error = nullptr);

// The number the process a pidfd of this process names has in the PID namespace of the
// /proc under root: the "Pid:" of root/self/fdinfo/FD. 0 when the process has no number
// there, -1 when it has ended. nullopt when it cannot be read (ENOENT: this process has
// no number in that namespace), with the reason in *error when error is given.
std::optional<long> readPidfdNumber(const std::string &root, int pidfd, int *error = nullptr);

} // namespace procfs
