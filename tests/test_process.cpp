// The process model: display names, details texts, the rows and their order, and the
// record objects the rows own.

#include "Child.h"
#include "Details.h"
#include "DisplayName.h"
#include "ProcessRows.h"
#include "ToolHelpModule.h"
#include "procObject.h"

#include <gtest/gtest.h>

#include <QCollator>
#include <QLocale>

#include <climits>
#include <cstring>
#include <iterator>
#include <new>
#include <set>
#include <string>
#include <vector>

namespace {

// Builds a record in which just the size, the identifier and the name are set; the rest stays
// zero. A name longer than MAX_PATH - 1 bytes is cut there, so the last byte of the field keeps
// the zero it was initialised with and the text stays terminated.
PROCESSENTRY32 record(DWORD pid, const std::string &name)
{
    PROCESSENTRY32 e{};
    e.dwSize = sizeof e;
    e.th32ProcessID = pid;
    std::memcpy(e.szExeFile, name.data(), std::min(name.size(), MAX_PATH - 1));
    return e;
}

// Gathers the row texts in display order, so that a test can compare a whole list, its length and
// its order in one expectation.
std::vector<QString> texts(const ProcessRows &rows)
{
    std::vector<QString> out;
    for (int i = 0; i < rows.rowCount(); ++i)
        out.push_back(rows.text(i));
    return out;
}

} // namespace

// Without arguments, fill() reads the running system, so the contents can't be known beforehand.
// The one row that must be there is this test process itself.
TEST(Snapshot, LiveSystemListsThisProcess)
{
    ProcessRows rows;
    rows.fill();
    ASSERT_GT(rows.rowCount(), 0);
    bool found = false;
    for (int i = 0; i < rows.rowCount(); ++i)
        found |= rows.object(i)->Entry().th32ProcessID == static_cast<DWORD>(::getpid());
    EXPECT_TRUE(found);
    // The records are freed while their rows still stand, then the rows go. The count expected
    // afterwards is a plain zero and not a difference, so a record leaked earlier in the same run
    // would fail here too.
    rows.freeObjects();
    rows.clear();
    EXPECT_EQ(procObject::liveCount(), 0);
}

// The display name is what follows the last backslash or colon: "C:smss.exe" gives "smss.exe", and
// a path ending in a backslash gives an empty name. The code page matters because in a double-byte
// one a backslash byte can be the second half of a character.
TEST(DisplayName, WindowsRule)
{
    const struct {
        const char *name;
        UINT codePage;
        const char *expected;
    } cases[] = {
        {"C:\\WINDOWS\\system32\\smss.exe", 1252, "smss.exe"},
        {"smss.exe", 1252, "smss.exe"},
        {"[System Process]", 1252, "[System Process]"},
        {"C:smss.exe", 1252, "smss.exe"},
        {"\\??\\C:\\WINDOWS\\system32\\csrss.exe", 1252, "csrss.exe"},
        {"C:\\Program Files\\", 1252, ""},
        {"", 1252, ""},
        // 0x95 0x5C is one Shift-JIS character (表): its trail byte is no separator.
        {"C:\\tools\\\x95\x5C.exe", 932, "\x95\x5C.exe"},
        {"\x95\x5C\x95\x5C.exe", 932, "\x95\x5C\x95\x5C.exe"},
        {"C:\\\x95\x5C\\run.exe", 932, "run.exe"},
        {"C:\\tools\\\x95\x5C.exe", 1252, ".exe"},
        {"C:\\tools\\\x95", 932, "\x95"},
    };
    // The same bytes give different names by code page. After "C:\tools\" come 0x95 0x5C: under
    // 932 they are one character and the name starts with it, under 1252 the 0x5C is a separator
    // and ".exe" is left. A lone lead byte at the end of the text is kept as it is. PrintToString
    // makes such bytes readable in the trace.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.name)) + " cp " +
                     std::to_string(c.codePage));
        EXPECT_EQ(displayname::lastComponent(c.name, c.codePage), c.expected);
    }
}

TEST(DisplayName, LinuxRuleKeepsTheNameWhole)
{
    const struct {
        std::string name;
        QString expected;
    } cases[] = {
        {"[kworker/0:1-events]", "[kworker/0:1-events]"},
        {"[kworker/u8:2-flush-259:0]", "[kworker/u8:2-flush-259:0]"},
        {"gnome-session-binary", "gnome-session-binary"},
        {"C:\\odd", "C:\\odd"},
        {"Web Content", "Web Content"},
        {"caf\xc3\xa9", QString::fromUtf8("caf\xc3\xa9")},
        {"\xff", QString(QChar::ReplacementCharacter)},
        {"cut\xc3", QStringLiteral("cut\uFFFD")},
        // A row is one line: what would break it or show nothing is written as an escape.
        {"two\nlines", "two\\nlines"},
        {"\x01tab\there\r\x7f", "\\x01tab\\there\\r\\x7f"},
        {"c1\xc2\x85 ls\xe2\x80\xa8ps\xe2\x80\xa9", "c1\\x85 ls\\u2028ps\\u2029"},
        // Format characters show nothing, or turn what follows around, so that a name
        // reads as another: U+202E + "exe.gnp" would read "png.exe".
        {"\xe2\x80\xae"
         "exe.gnp",
         "\\u202eexe.gnp"},
        {"a\xe2\x80\x8b"
         "b\xe2\x80\x8f"
         "c\xe2\x80\xaa"
         "d",
         "a\\u200bb\\u200fc\\u202ad"},
        {"\xe2\x81\xa0\xe2\x81\xa4\xe2\x81\xa6\xe2\x81\xa9", "\\u2060\\u2064\\u2066\\u2069"},
        {"\xef\xbb\xbf"
         "bash",
         "\\ufeffbash"},
        {"soft\xc2\xad"
         "hyphen",
         "soft\\xadhyphen"},
        {"tag\xf3\xa0\x80\x81\xf3\xa0\x81\xbf", "tag\\U000e0001\\U000e007f"},
        // Characters beyond U+FFFF that are no format characters stay as they are.
        {"emoji\xf0\x9f\x98\x80", QString::fromUtf8("emoji\xf0\x9f\x98\x80")},
        {"\xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a", QString::fromUtf8("\xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(displayname::of(record(1, c.name)), c.expected);
    }
}

// record() leaves a terminating zero, so the whole field is overwritten to get a name without one.
// Its text must then end after MAX_PATH bytes and not run on into whatever memory follows.
TEST(DisplayName, TextStopsAtTheFieldsEnd)
{
    PROCESSENTRY32 e = record(1, "");
    std::memset(e.szExeFile, 'x', MAX_PATH);
    EXPECT_EQ(displayname::exeFileText(e).size(), MAX_PATH);
}

// The texts stand in a fixed order: flags, usage, process, heap, module, threads, parent,
// priority. The size and the name are not among them.
TEST(Details, Texts)
{
    // Values with the top bit set show that the fields are printed unsigned: 0x90000000 must read
    // 2415919104, not a negative number. The priority is the signed one and reads -51.
    PROCESSENTRY32 big{};
    big.dwFlags = 0x80000000u;
    big.cntUsage = 0xFFFFFFFFu;
    big.th32ProcessID = 0x80000000u;
    big.th32DefaultHeapID = 0;
    big.th32ModuleID = 4294967294u;
    big.cntThreads = 1;
    big.th32ParentProcessID = 0x90000000u;
    big.pcPriClassBase = -51;
    PROCESSENTRY32 small{};
    small.th32ProcessID = 4;
    small.cntThreads = 12;
    small.pcPriClassBase = 20;
    // INT_MIN has no positive counterpart, so a conversion that negated the value before printing
    // its digits would overflow.
    PROCESSENTRY32 lowest{};
    lowest.pcPriClassBase = INT_MIN;

    const struct {
        PROCESSENTRY32 entry;
        std::array<QString, details::kFieldCount> expected;
    } cases[] = {
        {big,
         {"2147483648", "4294967295", "2147483648", "0", "4294967294", "1", "2415919104", "-51"}},
        {small, {"0", "0", "4", "0", "0", "12", "0", "20"}},
        {lowest, {"0", "0", "0", "0", "0", "0", "0", "-2147483648"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(details::texts(c.entry), c.expected);
}

// Texts that differ only in case count as equal and keep the order in which they were added:
// "Sleep" came before "sleep" and stays before it, while "bash" precedes "Bash". The last two
// locales differ over Ä, which German sorts with A and Swedish after Z.
TEST(Rows, OrderByLocaleIgnoringCase)
{
    const struct {
        const char *locale;
        std::vector<QString> added;
        std::vector<QString> expected;
    } cases[] = {
        {"C",
         {"zeta", "Sleep", "bash", "sleep", "Bash", "ALPHA"},
         {"ALPHA", "bash", "Bash", "Sleep", "sleep", "zeta"}},
        {"en_US",
         {"zeta", "Sleep", "bash", "sleep", "Bash", "ALPHA"},
         {"ALPHA", "bash", "Bash", "Sleep", "sleep", "zeta"}},
        {"de_DE", {"B", "\u00c4pfel", "Zebra", "Apfel"}, {"Apfel", "\u00c4pfel", "B", "Zebra"}},
        {"sv_SE", {"B", "\u00c4pfel", "Zebra", "Apfel"}, {"Apfel", "B", "Zebra", "\u00c4pfel"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        // Taken outside the inner block, so that the comparison after it also covers the
        // destructor: the rows must free their records even though freeObjects is not called.
        const long before = procObject::liveCount();
        {
            ProcessRows rows;
            rows.setLocale(QLocale(QString::fromLatin1(c.locale)));
            // Each added row gets an identifier of its own, so the set built below has as many
            // members as there are rows only if no record was lost or shared.
            DWORD pid = 100;
            for (const auto &text : c.added)
                rows.addRow(text, std::make_unique<procObject>(record(pid++, text.toStdString())));
            std::vector<QString> order;
            for (int i = 0; i < rows.rowCount(); ++i)
                order.push_back(rows.text(i));
            EXPECT_EQ(order, c.expected);
            // Each row keeps its own record: equal texts are different processes.
            std::set<DWORD> pids;
            for (int i = 0; i < rows.rowCount(); ++i)
                pids.insert(rows.object(i)->Entry().th32ProcessID);
            EXPECT_EQ(pids.size(), c.added.size());
        }
        EXPECT_EQ(procObject::liveCount(), before);
    }
}

// Two children run the same program, so their names are equal and only the identifiers tell them
// apart. A list keyed by name would show one row for both.
TEST(Rows, TwoInstancesOfOneProgramEachHaveTheirRow)
{
    Child first({"sleep", "30"});
    Child second({"sleep", "30"});
    ASSERT_TRUE(first.started() && second.started());
    ProcessRows rows;
    rows.fill();
    std::vector<int> ours;
    std::vector<int> sleeps;
    for (int i = 0; i < rows.rowCount(); ++i) {
        const DWORD pid = rows.object(i)->Entry().th32ProcessID;
        if (pid == static_cast<DWORD>(first.pid()) || pid == static_cast<DWORD>(second.pid())) {
            ours.push_back(i);
            EXPECT_EQ(rows.text(i), "sleep");
        }
        // Other sleep processes may be running, so the rows of that name are collected whoever
        // owns them. Case is ignored as the ordering ignores it.
        if (rows.text(i).compare("sleep", Qt::CaseInsensitive) == 0)
            sleeps.push_back(i);
    }
    ASSERT_EQ(ours.size(), 2u);
    EXPECT_NE(rows.object(ours[0])->Entry().th32ProcessID,
              rows.object(ours[1])->Entry().th32ProcessID);
    // Rows of equal text stand together.
    EXPECT_EQ(sleeps.back() - sleeps.front() + 1, static_cast<int>(sleeps.size()));
}

// Goes through four refreshes with the root switched each time. After clearing, the live count
// must be back at its start, and after filling it must have grown by one per row.
TEST(Rows, RefreshesDoNotAccumulateObjects)
{
    ToolHelpModule module;
    ASSERT_TRUE(module.loaded());
    const long before = procObject::liveCount();
    ProcessRows rows;
    for (const std::string &root :
         {fixtureProcRoot(), std::string(), fixtureProcRoot(), std::string()}) {
        module.setRoot(root);
        rows.freeObjects();
        rows.clear();
        EXPECT_EQ(procObject::liveCount(), before);
        rows.fill();
        ASSERT_GT(rows.rowCount(), 0);
        // The fixture tree has a known number of processes; in the other rounds the list merely
        // has to hold something.
        if (!root.empty()) {
            EXPECT_EQ(rows.rowCount(), 6);
        }
        EXPECT_EQ(procObject::liveCount(), before + rows.rowCount());
    }
    // Freed without clear() this time: asking for a record afterwards must give null and not a
    // dangling pointer.
    rows.freeObjects();
    EXPECT_EQ(procObject::liveCount(), before);
    EXPECT_EQ(rows.object(0), nullptr);
}

// A module can fail to load or can lack one of its functions; both must look the same to the
// caller, namely an empty list without an exception.
TEST(Rows, UnavailableToolHelpGivesAnEmptyList)
{
    const struct {
        const char *what;
        std::string module;
    } cases[] = {
        {"no module at that path", "/nonexistent/libzembrot-toolhelp.so"},
        {"no module of that name beside the program", "libzembrot-missing.so"},
        {"a module without Process32Next", ZEMBROT_PARTIAL_MODULE},
    };
    const long before = procObject::liveCount();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        platform::setToolHelpModule(c.module);
        ProcessRows rows;
        EXPECT_NO_THROW(rows.fill());
        EXPECT_EQ(rows.rowCount(), 0);
        EXPECT_EQ(procObject::liveCount(), before);
        // The calls are also made directly. An unavailable module gives a null handle, not
        // INVALID_HANDLE_VALUE, and sets an error of its own, which has to be read before another
        // call replaces it.
        EXPECT_EQ(toolhelp::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0), nullptr);
        PROCESSENTRY32 entry{};
        entry.dwSize = sizeof entry;
        EXPECT_FALSE(toolhelp::Process32First(nullptr, &entry));
        EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
        EXPECT_FALSE(toolhelp::Process32Next(nullptr, &entry));
        // The module choice outlives the rows, so each round puts it back. The checks above are
        // EXPECTs, which do not leave the loop when they fail, so a failed round does not spoil
        // the next.
        platform::setToolHelpModule("");
    }
    ProcessRows rows;
    rows.fill();
    EXPECT_GT(rows.rowCount(), 0) << "the default module is bound again";
}

namespace {

// A snapshot of fixed records that can fail at a chosen point, and counts its closes.
struct ScriptedSnapshot {
    std::vector<PROCESSENTRY32> records;
    // Compared but not dereferenced, so it need not point at anything; it must differ from null
    // and from INVALID_HANDLE_VALUE.
    HANDLE handle = reinterpret_cast<HANDLE>(0x40);
    std::size_t raiseAt = SIZE_MAX; // Process32Next raises when asked for this record
    bool firstFails = false;
    std::size_t next = 0;
    int closes = 0;

    // The functions hold a pointer to this object, and copying them copies just that pointer. The
    // object must therefore stay where it is for as long as any copy may be called, also on
    // another thread.
    ToolHelpCalls calls()
    {
        return {
            [this](DWORD flags, DWORD) {
                return flags == TH32CS_SNAPPROCESS ? handle : INVALID_HANDLE_VALUE;
            },
            [this](HANDLE h, PROCESSENTRY32 *e) {
                // Asking for the first record restarts the walk. The size check stands in for the
                // module's own, which takes no record size but 296.
                next = 0;
                return h == handle && !firstFails && e->dwSize == 296 ? step(e) : FALSE;
            },
            [this](HANDLE, PROCESSENTRY32 *e) { return step(e); },
            [this](HANDLE h) {
                // Counts a close of this snapshot's own handle and ignores others, so a count of 1
                // means neither leaked nor closed twice.
                closes += h == handle;
                return TRUE;
            },
        };
    }
    // The raise is tested before the end of the list. With three records and raiseAt 2, two are
    // handed out and the request for the third throws.
    BOOL step(PROCESSENTRY32 *e)
    {
        if (next == raiseAt)
            throw std::bad_alloc();
        if (next >= records.size())
            return FALSE;
        *e = records[next++];
        return TRUE;
    }
};

} // namespace

TEST(Rows, FillFromFakeSnapshots)
{
    const std::vector<PROCESSENTRY32> three = {record(0, "[System Process]"), record(4, "System"),
                                               record(320, "C:\\WINDOWS\\system32\\smss.exe")};
    const QString smss =
        platform::kRecordHoldsPath ? "smss.exe" : "C:\\WINDOWS\\system32\\smss.exe";
    const struct {
        const char *what;
        std::size_t raiseAt;
        bool firstFails;
        bool raises;
        std::vector<QString> expected;
    } cases[] = {
        {"whole walk", SIZE_MAX, false, false, {"[System Process]", smss, "System"}},
        {"first entry unreadable", SIZE_MAX, true, false, {}},
        {"raises at the third", 2, false, true, {"[System Process]", "System"}},
    };
    const long before = procObject::liveCount();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedSnapshot fake{three};
        fake.raiseAt = c.raiseAt;
        fake.firstFails = c.firstFails;
        ProcessRows rows;
        if (c.raises)
            EXPECT_THROW(rows.fill(fake.calls()), std::bad_alloc);
        else
            EXPECT_NO_THROW(rows.fill(fake.calls()));
        EXPECT_EQ(texts(rows), c.expected);
        EXPECT_EQ(fake.closes, 1) << "the snapshot handle is closed once";
        rows.freeObjects();
        EXPECT_EQ(procObject::liveCount(), before);
    }
}

// A long list of few distinct names: every row once, by the collation, equal names (the
// same text or texts the collation holds equal) in snapshot order.
TEST(Rows, LongListsOrderAsShortOnes)
{
    const char *const names[] = {"bash",  "Bash",        "BASH",       "zsh",
                                 "Xorg",  "xorg",        "sleep",      "\u00c4pfel",
                                 "apfel", "kworker/0:1", "[kthreadd]", "a"};
    ScriptedSnapshot fake;
    for (DWORD pid = 1; pid <= 40000; ++pid)
        fake.records.push_back(record(pid, names[(pid * 7) % std::size(names)]));
    for (const char *locale : {"C", "en_US", "sv_SE"}) {
        SCOPED_TRACE(locale);
        ProcessRows rows;
        rows.setLocale(QLocale(QString::fromLatin1(locale)));
        rows.fill(fake.calls());
        ASSERT_EQ(rows.rowCount(), 40000);
        std::vector<bool> listed(40001);
        for (int row = 0; row < rows.rowCount(); ++row) {
            const DWORD pid = rows.object(row)->Entry().th32ProcessID;
            ASSERT_FALSE(listed[pid]) << pid;
            listed[pid] = true;
        }
        QCollator collator{QLocale(QString::fromLatin1(locale))};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        const bool fold = QLocale(QString::fromLatin1(locale)).language() == QLocale::C;
        const auto key = [&](int row) {
            return fold ? rows.text(row).toCaseFolded() : rows.text(row);
        };
        for (int row = 1; row < rows.rowCount(); ++row) {
            const int order = collator.compare(key(row - 1), key(row));
            ASSERT_LE(order, 0) << row;
            if (order == 0) {
                ASSERT_LT(rows.object(row - 1)->Entry().th32ProcessID,
                          rows.object(row)->Entry().th32ProcessID)
                    << row;
            }
        }
        rows.freeObjects();
    }
}

TEST(Rows, SnapshotHandleIsClosed)
{
    HANDLE seen = nullptr;
    const ToolHelpCalls &system = ToolHelpCalls::system();
    // A copy of the system's calls with one replaced: it notes the handle on its way through, and
    // the others still do the real work.
    ToolHelpCalls recording = system;
    recording.createSnapshot = [&](DWORD flags, DWORD id) {
        return seen = system.createSnapshot(flags, id);
    };
    ProcessRows rows;
    rows.fill(recording);
    ASSERT_NE(seen, nullptr);
    // Closing the handle a second time is the probe: it fails just because fill() has closed it
    // already.
    EXPECT_FALSE(CloseHandle(seen)) << "already closed by the refresh";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(procObjectTest, HoldsAWholeCopy)
{
    PROCESSENTRY32 a = record(7, "first");
    a.pcPriClassBase = -3;
    // "first" ends at byte 5, and the bytes from 10 on are filled with something other than zero.
    // Copying the name as a string would lose them, and the comparison of the whole record would
    // show it.
    std::memset(a.szExeFile + 10, 0x5A, MAX_PATH - 10);
    procObject object(a);
    PROCESSENTRY32 copy = object.Entry();
    EXPECT_EQ(std::memcmp(&copy, &a, sizeof a), 0);
    // Changing the source afterwards must not reach the object, which holds its own copy until
    // SetEntry replaces it.
    a.th32ProcessID = 8;
    EXPECT_EQ(object.Entry().th32ProcessID, 7u) << "frozen at construction";
    object.SetEntry(a);
    copy = object.Entry();
    EXPECT_EQ(std::memcmp(&copy, &a, sizeof a), 0);
}
