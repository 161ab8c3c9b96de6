// The /proc reader: stat lines, the name rule and the UTF-8 cut as tables; a fixture
// tree and the live system read through the built module, as the program reads them.

#include "Child.h"
#include "ProcTree.h"
#include "PsNames.h"
#include "ToolHelpModule.h"
#include "procfs.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace std::string_literals;

namespace {

// One row of the parse table. An empty `expected` means the line must be refused as a whole, not
// parsed in part.
struct StatCase {
    const char *what;
    std::string line;
    std::optional<procfs::StatFields> expected;
};

// The values go into `StatFields` by position, so this list must keep the order in which that
// struct declares its members.
procfs::StatFields fields(long pid, std::string_view comm, long ppid, std::uint32_t flags,
                          long priority, long threads, std::uint64_t start)
{
    return {pid, comm, ppid, flags, priority, threads, start};
}

} // namespace

// The name sits in brackets but may itself hold brackets, spaces and newlines, so it has to run to
// the last ')' of the line. For the name "x) S 7 7", stopping at the first ')' would give the name
// "x" and parent 7 instead of 1.
TEST(ParseStat, Lines)
{
    // Kept in a variable because the last row builds a broken line from it: dropping the one-digit
    // identifier and putting "pid" in its place leaves everything after it intact.
    const std::string plain = statLine(1, "systemd", 0, 4194560, 20, 1, 7);
    // Field 22, the start time, is the last one needed. Counting the identifier as field 1 and the
    // name as field 2, the short line has flags 64 in field 9, priority 20 in field 18, one thread
    // in field 20 and start 42 in field 22. The same line cut after field 21 gives nothing. The
    // row with flags 0x80400040 and start 1 << 40 would lose bits in a signed 32-bit flags field
    // or a 32-bit start time.
    const StatCase cases[] = {
        {"plain", plain, fields(1, "systemd", 0, 4194560, 20, 1, 7)},
        {"name with ') ('", statLine(900, "a) (b", 812, 4194304, 20, 3, 99),
         fields(900, "a) (b", 812, 4194304, 20, 3, 99)},
        {"name that looks like fields", statLine(901, "x) S 7 7", 1, 64, 20, 1, 5),
         fields(901, "x) S 7 7", 1, 64, 20, 1, 5)},
        {"name ending in ')'", statLine(902, "x)", 1, 64, 20, 1, 5),
         fields(902, "x)", 1, 64, 20, 1, 5)},
        {"name with spaces", statLine(903, "Web Content", 812, 4194560, 20, 27, 8),
         fields(903, "Web Content", 812, 4194560, 20, 27, 8)},
        {"name with a newline", statLine(904, "two\nlines", 1, 64, 20, 1, 5),
         fields(904, "two\nlines", 1, 64, 20, 1, 5)},
        {"name not UTF-8", statLine(905, "\xff\xfe\x80", 1, 64, 20, 1, 5),
         fields(905, "\xff\xfe\x80", 1, 64, 20, 1, 5)},
        {"empty name", statLine(906, "", 1, 64, 20, 1, 5), fields(906, "", 1, 64, 20, 1, 5)},
        {"kernel thread", statLine(37, "kworker/0:1-events", 2, 0x04208060, 20, 1, 15),
         fields(37, "kworker/0:1-events", 2, 0x04208060, 20, 1, 15)},
        {"real-time priority, flags above 2^31, start above 2^32",
         statLine(907, "rt", 1, 0x80400040u, -51, 3, 1ull << 40),
         fields(907, "rt", 1, 0x80400040u, -51, 3, 1ull << 40)},
        {"line ending at field 22", "908 (short) S 1 908 908 0 -1 64 0 0 0 0 0 0 0 0 20 0 1 0 42\n",
         fields(908, "short", 1, 64, 20, 1, 42)},
        {"cut after field 21", "909 (cut) S 1 909 909 0 -1 64 0 0 0 0 0 0 0 0 20 0 1 0 ",
         std::nullopt},
        {"cut inside the name", "910 (cut", std::nullopt},
        {"cut after the name", "911 (cut) S 1", std::nullopt},
        {"empty", "", std::nullopt},
        {"no name", "912 S 1 912 912 0 -1 64 0 0 0 0 0 0 0 0 20 0 1 0 42", std::nullopt},
        {"parent not a number", "913 (x) S ? 913 913 0 -1 64 0 0 0 0 0 0 0 0 20 0 1 0 42",
         std::nullopt},
        {"identifier not a number", "pid" + plain.substr(1), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto got = procfs::parseStat(c.line);
        // Fatal, because the comparisons below dereference both optionals and may do so only when
        // both hold a value.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        // Both sides are empty here, so the refusal was the expected result and there is nothing
        // more to compare.
        if (!got)
            continue;
        EXPECT_EQ(got->pid, c.expected->pid);
        EXPECT_EQ(got->comm, c.expected->comm);
        EXPECT_EQ(got->ppid, c.expected->ppid);
        EXPECT_EQ(got->flags, c.expected->flags);
        EXPECT_EQ(got->priority, c.expected->priority);
        EXPECT_EQ(got->numThreads, c.expected->numThreads);
        EXPECT_EQ(got->startTime, c.expected->startTime);
    }
}

// A name of exactly 15 bytes may be the kernel's cut, so the last path part of argv[0] replaces
// it, but only if it begins with those 15 bytes. A shorter name is taken as it is, and a kernel
// thread gets brackets without a look at its command line.
TEST(ProcessName, Rule)
{
    // 15 bytes of name, an "x" and 200 two-byte characters make 416 bytes. The cap of 259 leaves
    // 243 bytes after the first 16, which is 121 whole characters and half of another. The half
    // must go, so the expected name has 16 + 2 * 121 = 258 bytes.
    const std::string longTail = "abcdefghijklmno"
                                 "x" +
                                 [] {
                                     std::string s;
                                     for (int i = 0; i < 200; ++i)
                                         s += "\xc3\xa9"; // é
                                     return s;
                                 }();
    // The two brackets count towards the cap: 259 - 2 leaves 257 bytes of label, which is MAX_PATH
    // - 3. Cutting after adding the brackets would lose the closing one.
    const std::string longLabel(300, 'k');
    struct Case {
        const char *what;
        std::string comm;
        std::uint32_t flags;
        // Arguments are separated by NUL bytes as in /proc, so the rows use the `s` literal
        // suffix. A plain literal converted to a string would end at the first NUL and lose the
        // later arguments.
        std::string cmdline;
        std::string expected;
    } cases[] = {
        {"short name", "bash", 0, "/bin/bash\0-l\0"s, "bash"},
        {"15 bytes, argv[0] longer", "gnome-session-b", 0,
         "/usr/libexec/gnome-session-binary\0--session=ubuntu\0"s, "gnome-session-binary"},
        {"15 bytes, argv[0] without a path", "gnome-session-b", 0, "gnome-session-binary\0"s,
         "gnome-session-binary"},
        {"15 bytes, argv[0] another name", "gnome-session-b", 0, "/usr/bin/python3\0x.py\0"s,
         "gnome-session-b"},
        {"15 bytes, only a later argument matches", "gnome-session-b", 0,
         "/bin/sh\0/usr/libexec/gnome-session-binary\0"s, "gnome-session-b"},
        {"15 bytes, no cmdline", "gnome-session-b", 0, "", "gnome-session-b"},
        {"14 bytes is no cut", "abcdefghijklmn", 0, "/bin/abcdefghijklmnop\0"s, "abcdefghijklmn"},
        {"kernel thread", "kworker/0:1-events", procfs::PF_KTHREAD, "", "[kworker/0:1-events]"},
        {"kernel thread of 15 bytes ignores cmdline", "kworker/u8:2-ev", procfs::PF_KTHREAD,
         "kworker/u8:2-events_unbound\0"s, "[kworker/u8:2-ev]"},
        {"empty name", "", 0, "", ""},
        {"argv[0] past the cap, cut on a character", "abcdefghijklmno", 0, longTail + '\0',
         longTail.substr(0, 16 + 2 * 121)},
        {"label past the cap keeps its bracket", longLabel, procfs::PF_KTHREAD, "",
         "[" + longLabel.substr(0, MAX_PATH - 3) + "]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = procfs::processName(c.comm, c.flags, c.cmdline);
        EXPECT_EQ(name, c.expected);
        // One byte below MAX_PATH, so that the name and its ending NUL both fit the record's name
        // field.
        EXPECT_LE(name.size(), MAX_PATH - 1);
    }
}

// The limit counts bytes, not characters. A cut that lands inside a sequence moves back to that
// sequence's start, while bytes that form no sequence are cut one by one, so broken text still
// gives as many bytes as allowed.
TEST(CutUtf8, NeverSplitsASequence)
{
    // Puts the cut right at the record's limit of 259 bytes. With a two-byte character after it
    // the text is 260 bytes, and the whole character goes, leaving 258. With "b" in between, 259
    // bytes fit exactly and the cut falls between characters.
    const std::string a258(258, 'a');
    // Two three-byte characters, so limits 1 and 2 fall inside the first and give nothing, while 4
    // and 5 fall inside the second and go back to 3.
    const std::string euros = "\xe2\x82\xac\xe2\x82\xac";
    const struct {
        std::string text;
        std::size_t max;
        std::string expected;
    } cases[] = {
        {"abc", 5, "abc"},
        {"abc", 2, "ab"},
        {"a\xc3\xa9", 2, "a"}, // é cut after its lead byte
        {"a\xc3\xa9", 3, "a\xc3\xa9"},
        {"\xe2\x82\xac", 2, ""}, // €
        {"\xe2\x82\xac", 1, ""},
        {"\xe2\x82\xac", 0, ""},
        {"\xc3\xa9", 1, ""},
        {"a\xf0\x9f\x98\x80", 4, "a"}, // 😀
        {"a\xf0\x9f\x98\x80", 5, "a\xf0\x9f\x98\x80"},
        {"\xff\xfe\xfd", 2, "\xff\xfe"}, // not UTF-8: single bytes
        {"\x80\x80\x80\x80\x80", 3, "\x80\x80\x80"},
        {a258 + "\xc3\xa9", MAX_PATH - 1, a258},
        {a258 + "b\xc3\xa9", MAX_PATH - 1, a258 + "b"},
        // A cut below 4 bytes once stepped back past the text's start and kept half a
        // sequence.
        {euros, 0, ""},
        {euros, 1, ""},
        {euros, 2, ""},
        {euros, 3, "\xe2\x82\xac"},
        {euros, 4, "\xe2\x82\xac"},
        {euros, 5, "\xe2\x82\xac"},
        {euros, 6, euros},
        {"a\xf0\x9f\x98\x80", 1, "a"},
        {"a\xf0\x9f\x98\x80", 2, "a"},
        {"\x80\x80\x80\x80\x80", 2, "\x80\x80"},
        {"ab\xc3", 2, "ab"},
    };
    for (const auto &c : cases) {
        // The rows have no label, so the text itself is the trace. PrintToString escapes the bytes
        // that are not printable, which keeps a failure message readable.
        SCOPED_TRACE(testing::PrintToString(c.text) + " max " + std::to_string(c.max));
        EXPECT_EQ(procfs::cutUtf8(c.text, c.max), c.expected);
    }
}

class FixtureTree : public testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test goes on without the module.
    void SetUp() override
    {
        ASSERT_TRUE(mModule.loaded());
        mModule.setRoot(fixtureProcRoot());
    }
    // The tests never pass this object on: walkSnapshot() and the toolhelp calls read whichever
    // tree was set through it. It is a member so that it lives as long as the test body.
    ToolHelpModule mModule;
};

TEST_F(FixtureTree, RecordsFieldByField)
{
    // The rows below are filled by position, and the thread count stands before the parent: 812
    // has 4 threads and parent 790. That parent is not in the list itself, yet its number must be
    // kept in the record.
    struct Expected {
        DWORD pid, threads, ppid;
        LONG priority;
        DWORD flags;
        std::string name;
    };
    // 950's stat is cut short and 4242 has none: both vanished while being read.
    const std::map<DWORD, Expected> expected = {
        {1, {1, 1, 0, 20, 4194560, "systemd"}},
        {2, {2, 1, 0, 20, 2129984, "[kthreadd]"}},
        {37, {37, 1, 2, 20, 69238880, "[kworker/0:1-events]"}},
        {812, {812, 4, 790, 20, 4194304, "gnome-session-binary"}},
        {900, {900, 3, 812, -51, 1077936192, "a) (b"}},
        {901, {901, 27, 812, 39, 4194560, "Web\nContent"}},
    };
    const auto records = walkSnapshot();
    ASSERT_EQ(records.size(), expected.size());
    for (const auto &r : records) {
        SCOPED_TRACE(r.th32ProcessID);
        const auto it = expected.find(r.th32ProcessID);
        ASSERT_NE(it, expected.end());
        const Expected &e = it->second;
        // Nine 4-byte fields and a name of 260 bytes: 36 + 260 = 296.
        EXPECT_EQ(r.dwSize, 296u);
        EXPECT_EQ(r.cntUsage, 0u);
        EXPECT_EQ(r.th32ProcessID, e.pid);
        EXPECT_EQ(r.th32DefaultHeapID, 0u);
        EXPECT_EQ(r.th32ModuleID, 0u);
        EXPECT_EQ(r.cntThreads, e.threads);
        EXPECT_EQ(r.th32ParentProcessID, e.ppid);
        EXPECT_EQ(r.pcPriClassBase, e.priority);
        EXPECT_EQ(r.dwFlags, e.flags);
        EXPECT_EQ(std::string(r.szExeFile), e.name);
        // The rest of the name field is zero: records are copied whole.
        for (std::size_t i = e.name.size(); i < MAX_PATH; ++i)
            ASSERT_EQ(r.szExeFile[i], '\0') << i;
    }
}

// The caller states the record size it was built with, and only an exact match is accepted. Sizes
// one byte below and one above 296 are refused as well, so a larger buffer is no excuse.
TEST_F(FixtureTree, FirstRefusesAnotherRecordSize)
{
    const HANDLE snapshot = toolhelp::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    ASSERT_NE(snapshot, nullptr);
    ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
    for (const DWORD size : {0u, 295u, 297u, 304u, 556u}) {
        SCOPED_TRACE(size);
        // A fresh zeroed record for each size, so the check on th32ProcessID shows that a refused
        // call wrote nothing into it.
        PROCESSENTRY32 entry{};
        entry.dwSize = size;
        EXPECT_FALSE(toolhelp::Process32First(snapshot, &entry));
        EXPECT_EQ(GetLastError(), ERROR_BAD_LENGTH);
        EXPECT_EQ(entry.th32ProcessID, 0u);
    }
    // The same snapshot is used again with the right size: the refused calls before it must not
    // have spoiled it.
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    EXPECT_TRUE(toolhelp::Process32First(snapshot, &entry));
    // From here on the handle is stale. `entry` still has a valid size, so the refusal of the last
    // call can only come from the handle.
    EXPECT_TRUE(CloseHandle(snapshot));
    EXPECT_FALSE(CloseHandle(snapshot)) << "closed twice";
    EXPECT_FALSE(toolhelp::Process32Next(snapshot, &entry)) << "used after closing";
}

TEST_F(FixtureTree, WalkEndsWithNoMoreFiles)
{
    const HANDLE snapshot = toolhelp::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry{};
    // Set once for the whole walk. The loop does not set it again, so each record copied into
    // `entry` has to carry the right size for the next call to be accepted.
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = toolhelp::Process32First(snapshot, &entry); more;
         more = toolhelp::Process32Next(snapshot, &entry))
        ++count;
    EXPECT_EQ(count, 6);
    // Tells the normal end of the list from a call that failed, since both return FALSE.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    // Asking again after the end must fail again and not start the walk over.
    EXPECT_FALSE(toolhelp::Process32Next(snapshot, &entry));
    CloseHandle(snapshot);
}

TEST_F(FixtureTree, MissingRootGivesAnEmptyList)
{
    // Replaces the root that SetUp has just set.
    mModule.setRoot(ZEMBROT_TEST_DATA "/no-such-proc");
    EXPECT_TRUE(walkSnapshot().empty());
}

namespace {

struct PsLine {
    DWORD ppid = 0, threads = 0;
    LONG priority = 0;
    std::string comm;
};

// `ps -e` with the fields the record holds, by identifier.
std::map<DWORD, PsLine> readPs()
{
    std::map<DWORD, PsLine> lines;
    // The "=" after each column name leaves out the heading. The name comes last because it may
    // contain spaces and so has to be the rest of the line.
    FILE *ps = ::popen("ps -e -o pid=,ppid=,nlwp=,priority=,comm=", "r");
    // An empty map makes the caller's check on `ps.empty()` fail, so a `ps` that could not be
    // started is not taken for agreement.
    if (!ps)
        return lines;
    char buf[512];
    while (std::fgets(buf, sizeof buf, ps)) {
        std::istringstream in(buf);
        DWORD pid = 0;
        PsLine l;
        if (!(in >> pid >> l.ppid >> l.threads >> l.priority))
            continue;
        // Skips the padding before the name, then takes the rest of the line. With `>>` a name
        // such as "Web Content" would end at "Web".
        std::getline(in >> std::ws, l.comm);
        lines[pid] = l;
    }
    ::pclose(ps);
    return lines;
}

// Plain ASCII only. A name with é (bytes 0xc3 0xa9) is refused as well as one with a newline,
// while an empty name passes.
bool printable(const std::string &s)
{
    for (const unsigned char c : s)
        if (c < 0x20 || c >= 0x7f)
            return false;
    return true;
}

} // namespace

// How a listed name compares with ps's: the brackets of a kernel thread and the kernel's
// cut aside, and a kernel worker's state and work queue, which change while it runs.
TEST(PsNames, AgreeOnlyOnTheSameProcessName)
{
    // The two sides are not interchangeable: the listed name may have brackets or be longer, the
    // one from ps may not. Only a 15-byte ps name counts as cut, so "gnome-session-" with its 14
    // bytes does not match. For a worker the identifier must match to its end: u8:4 is not u8:40.
    const struct {
        const char *listed;
        const char *comm;
        bool agree;
    } cases[] = {
        {"bash", "bash", true},
        {"gnome-session-binary", "gnome-session-b", true},
        {"[kthreadd]", "kthreadd", true},
        {"[kworker/u8:4-iou_exit]", "kworker/u8:4+iou_exit", true},
        {"[kworker/u8:4+iou_exit]", "kworker/u8:4-iou_exit", true},
        {"[kworker/u8:4-iou_exit]", "kworker/u8:4-events_unbound", true},
        {"[kworker/u8:4]", "kworker/u8:4+flush-259:0", true},
        {"[kworker/0:1H-kblockd]", "kworker/0:1H+kblockd", true},
        {"[kworker/R-mm_percpu_wq]", "kworker/R-mm_percpu_wq", true},
        {"[kworker/R-ext4-rsv-conversion]", "kworker/R-ext4-rsv-conversion", true},

        {"bash", "dash", false},
        {"gnome-session-binary", "gnome-session-", false},
        {"gnome-session", "gnome+session", false},
        {"g++", "g--", false},
        {"kthreadd", "[kthreadd]", false},
        {"[rcu_preempt]", "rcu_sched", false},
        {"[irq/9-acpi]", "irq/9+acpi", false},
        {"[jbd2/nvme0n1p2-8]", "jbd2/nvme0n1p2-9", false},
        {"kworker/u8:4-x", "kworker/u8:4+x", false}, // a user process's name, no worker
        {"[kworker/u8:4]", "kworker/u8:5", false},
        {"[kworker/u8:4]", "kworker/u8:40", false},
        {"[kworker/u8:4-iou_exit]", "kworker/u8:5-iou_exit", false},
        {"[kworker/u8:4+iou_exit]", "kworker/u9:4+iou_exit", false},
        {"[kworker/0:1H-kblockd]", "kworker/0:1-kblockd", false},
        {"[kworker/R-mm_percpu_wq]", "kworker/R-kblockd", false},
        {"[kworker/u8:4-iou_exit]", "kworker/dying", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(psNameAgrees(c.listed, c.comm), c.agree) << c.listed << " vs ps " << c.comm;
}

// Every process listed by two snapshots taken around a `ps` run, and unchanged between
// them, must read as ps reads it. Processes that change meanwhile are left out, and so
// is this one, whose thread count the reader's own threads change; a kernel worker's
// name is compared without the state and work queue the kernel rewrites as it runs. A
// mismatch among the rest is retried twice in case one changed and changed back.
TEST(LiveSystem, AgreesWithPs)
{
    ToolHelpModule module;
    ASSERT_TRUE(module.loaded());
    int compared = 0, mismatched = 0, namesCompared = 0;
    std::string detail;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Each attempt starts from zero, so the checks at the end judge the last attempt alone.
        compared = mismatched = namesCompared = 0;
        detail.clear();
        std::map<DWORD, PROCESSENTRY32> before;
        for (const auto &r : walkSnapshot())
            before[r.th32ProcessID] = r;
        // ps has to run between the two snapshots. A process that reads the same before and after
        // it most likely had those values while ps looked, which is what makes the comparison
        // fair.
        const auto ps = readPs();
        const auto after = walkSnapshot();
        ASSERT_FALSE(ps.empty());
        for (const auto &r : after) {
            const auto b = before.find(r.th32ProcessID);
            const auto p = ps.find(r.th32ProcessID);
            // This process's own thread count is what the reader's threads make it.
            if (r.th32ProcessID == static_cast<DWORD>(::getpid()))
                continue;
            // The two end() tests come first because the rest dereferences `b`, and the code
            // further down dereferences `p`.
            if (b == before.end() || p == ps.end() ||
                b->second.th32ParentProcessID != r.th32ParentProcessID ||
                b->second.cntThreads != r.cntThreads ||
                b->second.pcPriClassBase != r.pcPriClassBase ||
                std::string(b->second.szExeFile) != r.szExeFile)
                continue;
            ++compared;
            const PsLine &l = p->second;
            const std::string name = r.szExeFile;
            // ps escapes what it cannot print.
            bool nameOk = true;
            // If either name is not printable, the names are left uncompared and count as
            // agreeing, but the parent, threads and priority are still checked.
            if (printable(name) && printable(l.comm)) {
                ++namesCompared;
                nameOk = psNameAgrees(name, l.comm);
            }
            if (l.ppid != r.th32ParentProcessID || l.threads != r.cntThreads ||
                l.priority != r.pcPriClassBase || !nameOk) {
                ++mismatched;
                std::ostringstream line;
                line << r.th32ProcessID << ' ' << name << ' ' << r.th32ParentProcessID << '/'
                     << r.cntThreads << '/' << r.pcPriClassBase << " vs ps " << l.comm << ' '
                     << l.ppid << '/' << l.threads << '/' << l.priority << "; ";
                detail += line.str();
            }
        }
        if (mismatched == 0)
            break;
    }
    std::printf("compared %d processes with ps (%d by name), %d mismatched\n", compared,
                namesCompared, mismatched);
    RecordProperty("compared", compared);
    RecordProperty("mismatched", mismatched);
    // Without this the test would pass when every process had been skipped, as nothing compared
    // also means nothing mismatched.
    EXPECT_GT(compared, 0);
    EXPECT_EQ(mismatched, 0) << detail;
}

// The number a pidfd's process holds in the PID namespace of a /proc, read from the
// pidfd's own fdinfo: what ties a pidfd opened by number to the listed process.
TEST(PidfdNumber, ReadFromTheDescriptorsOwnFdinfo)
{
    Child child({"sleep", "30"});
    ASSERT_TRUE(child.started());
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child.pid(), 0));
    ASSERT_GE(pidfd, 0);
    // The pipe provides a descriptor that is open and has an fdinfo but belongs to no process,
    // which must be told apart from a pidfd.
    int pipeFds[2];
    ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);

    int error = 0;
    EXPECT_EQ(procfs::readPidfdNumber("/proc", pidfd, &error), child.pid());
    EXPECT_EQ(procfs::readPidfdNumber("/proc", pipeFds[0], &error), std::nullopt)
        << "a pipe is no pidfd";
    // The fdinfo was found but holds no process number. A tree that lacks the fdinfo altogether
    // gives ENOENT below.
    EXPECT_EQ(error, EINVAL);
    EXPECT_EQ(procfs::readPidfdNumber(fixtureProcRoot(), pidfd, &error), std::nullopt)
        << "a tree without this process in it";
    EXPECT_EQ(error, ENOENT);
    ::kill(child.pid(), SIGKILL);
    // Killing is not enough: an ended process keeps its number until it is reaped, so the check
    // below holds only after this wait has succeeded.
    ASSERT_TRUE(child.reap(5000).has_value());
    // Here -1 is a successful reading, meaning that the process holds no number any more. It
    // differs from nullopt, which means that no number could be read.
    EXPECT_EQ(procfs::readPidfdNumber("/proc", pidfd), -1) << "ended and reaped";
    ::close(pidfd);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}
