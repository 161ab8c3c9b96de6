#pragma once
// A synthetic /proc tree of a given number of processes, written once to a temporary
// folder (in memory where the machine has /dev/shm) and removed at the end, for the
// benchmarks to read through the ToolHelp module's fixture root. Its processes look
// like a desktop's: a mix of program names, some kernel threads, and every eighth name
// cut by the kernel at 15 bytes with the whole name in cmdline.

#include <cstddef>
#include <string>

class SyntheticProc {
public:
    explicit SyntheticProc(std::size_t processes);
    ~SyntheticProc();
    SyntheticProc(const SyntheticProc &) = delete;
    SyntheticProc &operator=(const SyntheticProc &) = delete;

    // The tree's root; empty when it could not be written.
    const std::string &root() const { return mRoot; }
    std::size_t size() const { return mSize; }

private:
    std::string mRoot;
    std::size_t mSize = 0;
};

// Points the ToolHelp module beside this program at root (empty: /proc again), as the
// tests do; false when the module or its switch is missing.
bool setModuleRoot(const std::string &root);

// Sets which of the ToolHelp module's reading devices it reads with (as the tests do);
// false when the module or its switch is missing.
bool setModuleDevices(bool severalCores);
