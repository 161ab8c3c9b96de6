#pragma once
// The devices the ToolHelp module reads the processes with, chosen here and nowhere
// else. Each lives in a file of its own beside the plain read it replaces
// (readProcessesPlain in procfs.cpp), the tests give each the same trees as the plain
// read and compare, and each stays only while bench/run.sh shows it takes at least a
// quarter off the walk or the start (its device table).

#include "procfs.h"

#include <string>
#include <vector>

namespace procfs {

struct Devices {
    bool severalCores = true; // parallelread.cpp: the entries shared among a thread per core
};

// What the module reads with.
inline constexpr Devices kChosen{};
// The plain read alone.
inline constexpr Devices kPlain{false};

// Reads every process under root with the given devices: the records readProcessesPlain
// gives. threads: for severalCores, how many (0: as many as repay their start).
std::vector<ProcessRecord> readProcesses(const std::string &root = "/proc",
                                         Devices devices = kChosen, unsigned threads = 0);

} // namespace procfs
