#pragma once
// The read-ahead: a read of the processes begun from main, before the first snapshot is
// asked for, so that it runs while the program starts; the first snapshot takes its
// records (and, reading on several cores, helps it finish). Beside the module's plain
// snapshot, which reads when it is asked.

#include "devices.h"
#include "procfs.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace prefetch {

struct Taken {
    std::vector<procfs::ProcessRecord> records;
    std::uint64_t takenAt; // the boot clock (ns) before the read began
};

// Begins reading root on a thread of its own (and on more, one for each core but one,
// with devices.severalCores). Does nothing while a read begun so is pending, or when no
// thread can be started.
void begin(const std::string &root, std::uint64_t takenAt, procfs::Devices devices);

// Waits until the pending read is done, without reading along; returns at once when
// none is pending.
void await();

// The records of the pending read of root; nullopt when none is pending or it reads
// another tree. Either way none is pending after it.
std::optional<Taken> take(const std::string &root);

} // namespace prefetch
