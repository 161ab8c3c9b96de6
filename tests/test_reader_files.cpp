// How the /proc reader reads each process's files: however a file ends (with or
// without the newline the kernel writes, argv[0] with or without its NUL), the record
// is the one the whole file gives. Every case is read by the plain read and by each
// combination of the faster devices, which must give the plain read's records.

#include "ProcTree.h"
#include "devices.h"
#include "procfs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Case {
    const char *what;
    std::string stat;
    std::string cmdline; // empty: no cmdline file
    std::string name;
};

// The descriptors this process holds.
std::size_t openDescriptors()
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto &entry : fs::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

// Runs each test with one way of reading: the plain read, or devices besides it.
class Devices : public ::testing::TestWithParam<procfs::Devices> {
protected:
    std::vector<procfs::ProcessRecord> read(const std::string &root, unsigned threads = 0) const
    {
        return procfs::readProcesses(root, GetParam(), threads);
    }
};
using ReaderFiles = Devices;
using ReaderThreads = Devices;

std::string nameOf(const procfs::Devices &d)
{
    std::string name;
    if (d.severalCores)
        name += "SeveralCores";
    return name.empty() ? "Plain" : name;
}

} // namespace

TEST_P(ReaderFiles, RecordIsWhatTheWholeFileGives)
{
    const std::string cut = "abcdefghijklmno"; // the kernel's 15 bytes
    const Case cases[] = {
        {"stat with its newline", statLine(10, "bash"), "", "bash"},
        {"stat without a newline",
         [] {
             std::string line = statLine(10, "bash");
             line.pop_back();
             return line;
         }(),
         "", "bash"},
        {"newline inside the name", statLine(10, "a\nb"), "", "a\nb"},
        {"cut name, argv[0] ended by NUL", statLine(10, cut),
         std::string("/usr/bin/abcdefghijklmnopq\0--flag\0", 34), "abcdefghijklmnopq"},
        {"cut name, cmdline without NUL", statLine(10, cut), "/bin/abcdefghijklmnopqr",
         "abcdefghijklmnopqr"},
        {"cut name, argv[0] of another program", statLine(10, cut), std::string("/bin/other\0", 11),
         cut},
        {"cut name, no cmdline", statLine(10, cut), "", cut},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree;
        ASSERT_FALSE(tree.path().empty());
        tree.write("10/stat", c.stat);
        if (!c.cmdline.empty())
            tree.write("10/cmdline", c.cmdline);
        const auto records = read(tree.path());
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(std::string(records[0].entry().szExeFile), c.name);
        EXPECT_EQ(records[0].entry().th32ProcessID, 10u);
        EXPECT_EQ(records[0].entry().cntThreads, 3u);
        EXPECT_EQ(records[0].startTime, 4242u);
    }
}

TEST_P(ReaderFiles, EntriesThatAreNotProcessDirectoriesAreSkipped)
{
    TempTree tree;
    tree.write("10/stat", statLine(10, "bash"));
    tree.write("11", "a file, not a directory");
    tree.write("12/status", "a directory without stat");
    tree.write("self/stat", statLine(10, "bash"));
    const auto records = read(tree.path());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].entry().th32ProcessID, 10u);
}

// However a tree is read and by however many threads, the records are the plain read's
// and stand in the order of the tree's directory entries: a tree of several blocks of entries, with
// processes whose stat is missing, broken or names another process among the good ones.
TEST_P(ReaderThreads, SameRecordsInDirectoryOrderWhateverTheThreads)
{
    TempTree tree;
    ASSERT_FALSE(tree.path().empty());
    const std::string cut = "abcdefghijklmno";
    std::vector<std::string> good;
    for (int pid = 100; pid < 800; ++pid) {
        const std::string id = std::to_string(pid);
        switch (pid % 10) {
        case 3: // vanished: a directory without stat
            tree.write(id + "/status", "");
            break;
        case 5:
            tree.write(id + "/stat", statLine(pid + 1, "other"));
            break;
        case 7:
            tree.write(id + "/stat", statLine(pid, cut));
            tree.write(id + "/cmdline", "/bin/" + cut + "-" + id + std::string("\0-x\0", 4));
            good.push_back(id);
            break;
        default:
            tree.write(id + "/stat", statLine(pid, "p" + id));
            good.push_back(id);
        }
    }
    // The order the directory gives its entries, which is not the numbers' order.
    std::vector<DWORD> order;
    for (const auto &entry : fs::directory_iterator(tree.path())) {
        const std::string name = entry.path().filename();
        if (std::find(good.begin(), good.end(), name) != good.end())
            order.push_back(static_cast<DWORD>(std::stoul(name)));
    }
    const auto single = procfs::readProcessesPlain(tree.path());
    ASSERT_EQ(single.size(), good.size());
    for (std::size_t i = 0; i < single.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(single[i].entry().th32ProcessID, order[i]);
        const std::string id = std::to_string(order[i]);
        EXPECT_EQ(std::string(single[i].entry().szExeFile),
                  order[i] % 10 == 7 ? cut + "-" + id : "p" + id);
    }
    const std::size_t held = openDescriptors();
    for (const unsigned threads : {1u, 2u, 3u, 7u, 0u}) {
        SCOPED_TRACE(threads);
        const auto records = read(tree.path(), threads);
        EXPECT_EQ(openDescriptors(), held) << "a read left descriptors open";
        ASSERT_EQ(records.size(), single.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            const PROCESSENTRY32 a = records[i].entry();
            const PROCESSENTRY32 b = single[i].entry();
            ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << i;
            ASSERT_EQ(records[i].startTime, single[i].startTime) << i;
        }
    }
}

// Every combination of the devices the plain read is compared with.
const procfs::Devices kWays[] = {
    procfs::kPlain,
    {true},
};
INSTANTIATE_TEST_SUITE_P(Ways, ReaderFiles, ::testing::ValuesIn(kWays),
                         [](const auto &info) { return nameOf(info.param); });
INSTANTIATE_TEST_SUITE_P(Ways, ReaderThreads, ::testing::ValuesIn(kWays),
                         [](const auto &info) { return nameOf(info.param); });
