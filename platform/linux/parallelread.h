#pragma once
// Reading a tree on several cores: the directory is listed in blocks of entries, and each
// block, as soon as it is listed, is read by the next free thread of up to one per core,
// as the plain read reads it (readBlock), into slots of its own, so that the records
// come out in directory order whatever the threads. Gives the records
// readProcessesPlain gives.

#include "procfs.h"

#include <string>
#include <vector>

namespace procfs {

// The cores this process may run on, at least 1.
unsigned cores();

// Reads every process under root as readProcessesPlain does, on the calling thread and
// threads - 1 more (0: as many as repay their start: one for small trees, at most one
// per core the caller may run on and eight in all), never more than one per block of
// entries.
std::vector<ProcessRecord> readProcessesParallel(const std::string &root, unsigned threads = 0);

} // namespace procfs
