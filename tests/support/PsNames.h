#pragma once
// How a name the ToolHelp module lists compares with the name `ps -o comm=` prints for
// the same process. A test's comparison rule, not the program's: the program shows
// what it reads and never compares.

#include <string_view>

// A kernel worker's name without its state and work queue: the kernel writes a
// worker's name as its own name ("kworker/u8:4", "kworker/0:1H", "kworker/R"), then
// '-' while it idles or '+' while it runs a work item, then the work queue it last
// served; a rescuer's own name is "kworker/R-" and its queue's. The part after the
// worker changes while it runs, so two reads a moment apart may differ there. Names
// that are not a kernel worker's come back whole.
std::string_view kernelWorkerBase(std::string_view name);

// Whether listed (a record's name: a kernel thread's in brackets) names what ps's comm
// names. They agree when equal, when listed is comm in brackets, when comm is the
// kernel's cut name (kCommCut bytes) that listed starts with, and for a kernel
// thread that is a kernel worker, when both name the same worker.
bool psNameAgrees(std::string_view listed, std::string_view comm);
