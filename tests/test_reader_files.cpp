// How the /proc reader reads each process's files: however a file ends (with or
// without the newline the kernel writes, argv[0] with or without its NUL), the record
// is the one the whole file gives.

#include "procfs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class Tree {
public:
    Tree()
    {
        char dir[] = "/tmp/zembrot-reader-XXXXXX";
        mRoot = ::mkdtemp(dir) ? dir : "";
    }
    ~Tree()
    {
        std::error_code ignored;
        fs::remove_all(mRoot, ignored);
    }
    void write(const std::string &path, const std::string &text) const
    {
        fs::create_directories(fs::path(mRoot + "/" + path).parent_path());
        std::ofstream(mRoot + "/" + path, std::ios::binary) << text;
    }
    const std::string &root() const { return mRoot; }

private:
    std::string mRoot;
};

// A stat line for the given pid and name; start time 4242, 3 threads.
std::string statLine(const std::string &pid, const std::string &comm, const char *end = "\n")
{
    return pid + " (" + comm + ") S 1 1 1 0 -1 4194560 0 0 0 0 0 0 0 0 20 0 3 0 4242 0 0" + end;
}

struct Case {
    const char *what;
    std::string stat;
    std::string cmdline; // empty: no cmdline file
    std::string name;
};

} // namespace

TEST(ReaderFiles, RecordIsWhatTheWholeFileGives)
{
    const std::string cut = "abcdefghijklmno"; // the kernel's 15 bytes
    const Case cases[] = {
        {"stat with its newline", statLine("10", "bash"), "", "bash"},
        {"stat without a newline", statLine("10", "bash", ""), "", "bash"},
        {"newline inside the name", statLine("10", "a\nb"), "", "a\nb"},
        {"cut name, argv[0] ended by NUL",
         statLine("10", cut), std::string("/usr/bin/abcdefghijklmnopq\0--flag\0", 34),
         "abcdefghijklmnopq"},
        {"cut name, cmdline without NUL", statLine("10", cut), "/bin/abcdefghijklmnopqr",
         "abcdefghijklmnopqr"},
        {"cut name, argv[0] of another program", statLine("10", cut),
         std::string("/bin/other\0", 11), cut},
        {"cut name, no cmdline", statLine("10", cut), "", cut},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Tree tree;
        ASSERT_FALSE(tree.root().empty());
        tree.write("10/stat", c.stat);
        if (!c.cmdline.empty())
            tree.write("10/cmdline", c.cmdline);
        const auto records = procfs::readProcesses(tree.root());
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(std::string(records[0].entry.szExeFile), c.name);
        EXPECT_EQ(records[0].entry.th32ProcessID, 10u);
        EXPECT_EQ(records[0].entry.cntThreads, 3u);
        EXPECT_EQ(records[0].startTime, 4242u);
    }
}

TEST(ReaderFiles, EntriesThatAreNotProcessDirectoriesAreSkipped)
{
    Tree tree;
    tree.write("10/stat", statLine("10", "bash"));
    tree.write("11", "a file, not a directory");
    tree.write("12/status", "a directory without stat");
    tree.write("self/stat", statLine("10", "bash"));
    const auto records = procfs::readProcesses(tree.root());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].entry.th32ProcessID, 10u);
}
