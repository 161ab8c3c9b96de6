#pragma once
// What a snapshot is measured against: the least work that reads the same fields, and
// procps' own library doing that work.

#include <cstddef>
#include <cstdint>
#include <vector>

struct pids_info;

namespace reference {

struct StatLine {
    long pid = 0;
    long ppid = 0;
    std::uint32_t flags = 0;
    long priority = 0;
    long numThreads = 0;
    std::uint64_t startTime = 0;
    char comm[16] = {};
};

// The floor: for every numeric entry of /proc, opens PID/stat relative to the root,
// reads it once, closes it and parses the fields a record needs into out (cleared
// first, capacity kept). Returns how many processes were read.
std::size_t floorScan(std::vector<StatLine> &out);

// procps' library (libproc2) reading the same fields: pid, ppid, threads, priority
// and name. Set up once; each reap() reads every process again.
class Procps {
public:
    Procps();
    ~Procps();
    Procps(const Procps &) = delete;
    Procps &operator=(const Procps &) = delete;

    // Reads every process; returns how many, and adds their identifiers into checksum.
    std::size_t reap(std::uint64_t &checksum);

private:
    ::pids_info *mInfo = nullptr;
};

} // namespace reference
