// Loaded into a whole program with LD_PRELOAD by the start benchmark: before the
// program's main runs, points the ToolHelp module beside the program at the tree named
// by ZEMBROT_BENCH_PROC_ROOT, so that the unchanged program lists a synthetic tree from
// its first snapshot on, and sets the module's reading devices named by
// ZEMBROT_BENCH_DEVICES (one digit, 0 or 1: several cores)
// for the device table. The program itself has no such switch.

#include "SyntheticProc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

__attribute__((constructor)) void pointAtTree()
{
    const char *root = std::getenv("ZEMBROT_BENCH_PROC_ROOT");
    if (root && *root && !setModuleRoot(root))
        std::fprintf(stderr, "fixture root: the ToolHelp module could not be pointed at %s\n",
                     root);
    const char *devices = std::getenv("ZEMBROT_BENCH_DEVICES");
    if (devices && std::strlen(devices) == 1 && !setModuleDevices(devices[0] == '1'))
        std::fprintf(stderr, "devices: the ToolHelp module has no switch for them\n");
}

} // namespace
