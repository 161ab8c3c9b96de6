#pragma once
// Reading a tree on several cores: the entries are shared out in blocks among a thread
// per core, each block read as the plain read reads it (readBlock), into slots of its own, so that the records come out in directory order whatever the
// threads. Gives the same records as readProcessesPlain.

#include "procfs.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

namespace procfs {

// The cores this process may run on, at least 1.
unsigned cores();

// One read of a tree that several threads may share. Made on one thread, which lists
// the root's entries; then readShare() and readWith() may run on any number of threads
// at once, each reading entries not yet taken until none is left; once every one of
// them has returned, take() gives the records.
class TreeRead {
public:
    explicit TreeRead(const std::string &root);
    TreeRead(const TreeRead &) = delete;
    TreeRead &operator=(const TreeRead &) = delete;

    // Reads entries on the calling thread until none is left.
    void readShare();
    // Reads on the calling thread and on threads - 1 more (0: as many as repay their
    // start: one for small trees, at most one per core the caller may run on, never
    // more than one per block), and returns when they are done.
    void readWith(unsigned threads);
    // The records read, in directory order; the read is spent afterwards.
    std::vector<ProcessRecord> take();

private:
    static constexpr std::size_t kBlock = 64;
    TreeEntries mEntries;
    std::vector<ProcessRecord> mSlots;
    std::atomic<std::size_t> mNext{0};
};

// Reads every process under root as readProcessesPlain does, with TreeRead::readWith.
std::vector<ProcessRecord> readProcessesParallel(const std::string &root, unsigned threads = 0);

} // namespace procfs
