/*
 * Hands each read to the parallel or the plain reader.
 */
#include "devices.h"

#include "parallelread.h"

namespace procfs {

std::vector<ProcessRecord> readProcesses(const std::string &root, Devices devices, unsigned threads)
{
    if (devices.severalCores)
        return readProcessesParallel(root, threads);
    // The thread count is ignored here.
    return readProcessesPlain(root);
}

} // namespace procfs
