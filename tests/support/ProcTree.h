#pragma once
// A /proc tree of the test's own making: a temporary folder, removed with all it holds
// when the tree goes, and the stat lines written in it.

#include <filesystem>
#include <string>
#include <string_view>

// A stat line as the kernel writes it, fields 1 to 52, ending in its newline; unless
// given, of a child of init with 3 threads, started at tick 4242.
std::string statLine(long pid, std::string_view comm, long ppid = 1, unsigned long flags = 4194560,
                     long priority = 20, long threads = 3, unsigned long long start = 4242);

// Writes text to the file at path, whole, as it stands.
void writeFile(const std::filesystem::path &path, std::string_view text);

class TempTree {
public:
    // A new empty folder in the system's temporary folder; path() is empty when none
    // could be made.
    TempTree();
    ~TempTree();
    TempTree(const TempTree &) = delete;
    TempTree &operator=(const TempTree &) = delete;

    const std::filesystem::path &path() const { return mPath; }
    // Writes text to the file at relative inside the tree, making its folders.
    void write(const std::string &relative, std::string_view text) const;

private:
    std::filesystem::path mPath;
};
