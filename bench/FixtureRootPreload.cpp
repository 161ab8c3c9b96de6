// Loaded into a whole program with LD_PRELOAD by the start benchmark: before the
// program's main runs, points the ToolHelp module beside the program at the tree named
// by ZEMBROT_BENCH_PROC_ROOT, so that the unchanged program lists a synthetic tree
// from its first snapshot on. The program itself has no such switch.

#include "SyntheticProc.h"

#include <cstdio>
#include <cstdlib>

namespace {

__attribute__((constructor)) void pointAtTree()
{
    const char *root = std::getenv("ZEMBROT_BENCH_PROC_ROOT");
    if (root && *root && !setModuleRoot(root))
        std::fprintf(stderr, "fixture root: the ToolHelp module could not be pointed at %s\n", root);
}

} // namespace
