// The process model over the real kernel32: the ToolHelp binding, the Windows
// display-name rule with the system's code pages, and termination. The live tests end
// only the children they start themselves, and reap each through its own handle.

#include "DisplayNameRules.h"
#include "SleeperChild.h"
#include "Termination.h"
#include "ToolHelpCalls.h"
#include "platform/winapi.h"
#include "platform/windows/creationtimes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using termination::Outcome;

std::vector<PROCESSENTRY32> snapshot()
{
    std::vector<PROCESSENTRY32> entries;
    ToolHelpCalls::system().walk([&](const PROCESSENTRY32 &e) { entries.push_back(e); });
    return entries;
}

// Takes snapshots until one lists the process; its record then.
std::optional<PROCESSENTRY32> waitListed(DWORD processId)
{
    std::optional<PROCESSENTRY32> found;
    pollUntil([&] {
        for (const auto &e : snapshot()) {
            if (e.th32ProcessID == processId)
                found = e;
        }
        return found.has_value();
    });
    return found;
}

// Takes snapshots until one lists the child, then makes its row stale: the time recorded
// for it becomes that of a process created a second earlier under the same identifier.
// The child's real creation time; nullopt when it was never listed or its time unread.
std::optional<platform::windows::CreationTime> listAsStale(const Child &child)
{
    if (!waitListed(child.id()))
        return std::nullopt;
    const auto created = platform::windows::listedCreationTime(child.id());
    if (created)
        platform::windows::setListedCreationTime(child.id(), *created - 10'000'000);
    return created;
}

// Whether the process object that was created at that time is gone: the identifier
// opens no process, or one created at another time.
bool objectGone(DWORD processId, platform::windows::CreationTime created)
{
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process)
        return true;
    const auto time = platform::windows::creationTime(process);
    ::CloseHandle(process);
    return time && *time != created;
}

std::string displayName(const PROCESSENTRY32 &entry)
{
    return std::string(displayname::lastComponent(displayname::exeFileText(entry), ::GetACP()));
}

} // namespace

TEST(ToolHelpBinding, BindsFromKernel32ByDefault)
{
    EXPECT_EQ(platform::toolHelpModule(), "kernel32.dll");
}

// A module that cannot be loaded, and one that loads but has no snapshot entry point.
class UnboundModule : public testing::TestWithParam<const char *> {
protected:
    void TearDown() override { platform::setToolHelpModule(""); }
};

TEST_P(UnboundModule, EveryCallReturnsZeroAndDoesNothing)
{
    platform::setToolHelpModule(GetParam());
    EXPECT_EQ(toolhelp::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0), HANDLE{});

    PROCESSENTRY32 entry;
    std::memset(&entry, 0xAB, sizeof entry);
    entry.dwSize = sizeof entry;
    const PROCESSENTRY32 before = entry;
    EXPECT_FALSE(toolhelp::Process32First(INVALID_HANDLE_VALUE, &entry));
    EXPECT_FALSE(toolhelp::Process32Next(INVALID_HANDLE_VALUE, &entry));
    EXPECT_EQ(std::memcmp(&entry, &before, sizeof entry), 0);

    EXPECT_TRUE(snapshot().empty());
    platform::setToolHelpModule("");
    EXPECT_FALSE(snapshot().empty()) << "binds afresh once the name is restored";
}

INSTANTIATE_TEST_SUITE_P(ToolHelpBinding, UnboundModule,
                         testing::Values("zembrot-no-such-module.dll", "ntdll.dll"));

TEST(Snapshot, ListsAChildWithItsNameParentAndThreads)
{
    Child child;
    ASSERT_TRUE(child.started()) << "the child was not created, or did not run within 30 s";
    const auto entry = waitListed(child.id());
    ASSERT_TRUE(entry) << "the child never showed in a snapshot";
    EXPECT_EQ(entry->dwSize, sizeof(PROCESSENTRY32));
    EXPECT_EQ(displayName(*entry), "zembrot-sleeper.exe");
    EXPECT_EQ(entry->th32ParentProcessID, ::GetCurrentProcessId());
    EXPECT_GE(entry->cntThreads, 1u);
}

TEST(Snapshot, ListsEveryProcessOnceWithAWholeRecord)
{
    const auto entries = snapshot();
    int self = 0;
    std::vector<DWORD> ids;
    for (const auto &e : entries) {
        EXPECT_EQ(e.dwSize, sizeof(PROCESSENTRY32));
        EXPECT_LT(displayname::exeFileText(e).size(), MAX_PATH) << "szExeFile is NUL-terminated";
        self += e.th32ProcessID == ::GetCurrentProcessId();
        ids.push_back(e.th32ProcessID);
    }
    EXPECT_EQ(self, 1);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end())
        << "an identifier listed twice";
}

// The record as the system's kernel32 writes it for this program: 296 bytes for a 32-bit
// one, 304 for a 64-bit one, where the heap identifier is pointer-wide.
constexpr std::size_t kRecordSize = sizeof(void *) == 4 ? 296 : 304;
static_assert(sizeof(PROCESSENTRY32) == kRecordSize);

TEST(Snapshot, TheSystemWritesNoByteBeyondTheRecord)
{
    constexpr std::size_t kGuard = 64;
    alignas(PROCESSENTRY32) unsigned char buffer[kRecordSize + kGuard];
    std::memset(buffer, 0xAB, sizeof buffer);
    auto *entry = reinterpret_cast<PROCESSENTRY32 *>(buffer);
    entry->dwSize = kRecordSize;
    const auto guardIntact = [&] {
        return std::all_of(buffer + kRecordSize, buffer + sizeof buffer,
                           [](unsigned char b) { return b == 0xAB; });
    };

    const HANDLE shot = toolhelp::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    ASSERT_NE(shot, INVALID_HANDLE_VALUE);
    ASSERT_NE(shot, HANDLE{});
    int records = 0;
    bool self = false;
    for (BOOL more = toolhelp::Process32First(shot, entry); more;
         more = toolhelp::Process32Next(shot, entry)) {
        ++records;
        EXPECT_EQ(entry->dwSize, kRecordSize);
        EXPECT_TRUE(guardIntact()) << "after record " << records;
        self = self || entry->th32ProcessID == ::GetCurrentProcessId();
    }
    ::CloseHandle(shot);
    EXPECT_GT(records, 1);
    EXPECT_TRUE(self);
}

// A 32-bit program on 64-bit Windows (WoW64) lists the system's 64-bit processes too,
// each with a whole record. Under a 64-bit Wine prefix those are Wine's own services.
TEST(Snapshot, ListsSixtyFourBitProcessesFromAThirtyTwoBitOne)
{
    BOOL wow64 = FALSE;
    if (!::IsWow64Process(::GetCurrentProcess(), &wow64) || !wow64)
        GTEST_SKIP() << "not a 32-bit program on a 64-bit system";
    std::vector<std::string> native;
    pollUntil([&] {
        native.clear();
        for (const auto &e : snapshot()) {
            const HANDLE process =
                ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, e.th32ProcessID);
            if (!process)
                continue;
            BOOL listedWow64 = TRUE;
            if (::IsWow64Process(process, &listedWow64) && !listedWow64)
                native.push_back(displayName(e));
            ::CloseHandle(process);
        }
        return !native.empty();
    });
    ASSERT_FALSE(native.empty()) << "no 64-bit process listed";
    for (const auto &name : native)
        EXPECT_FALSE(name.empty()) << "a 64-bit process listed without its name";
}

TEST(Snapshot, RecordsWhenEachListedProcessWasCreated)
{
    Child child;
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(waitListed(child.id()));
    const auto created = platform::windows::creationTime(child.handle());
    ASSERT_TRUE(created);
    EXPECT_EQ(platform::windows::listedCreationTime(child.id()), created);
}

struct NameCase {
    const char *label;
    const char *exeFile;
    UINT codePage;
    const char *shown;
};

void PrintTo(const NameCase &c, std::ostream *out)
{
    *out << c.label;
}

class WindowsDisplayName : public testing::TestWithParam<NameCase> {};

TEST_P(WindowsDisplayName, IsTheLastComponentByTheSystemsCodePage)
{
    const NameCase &c = GetParam();
    EXPECT_EQ(displayname::lastComponent(c.exeFile, c.codePage), c.shown);
}

// 0x83 0x5C is a Shift-JIS character (code page 932) whose trail byte is '\'; in
// Windows-1252 the same bytes are two characters, the second a separator.
INSTANTIATE_TEST_SUITE_P(
    SystemCodePages, WindowsDisplayName,
    testing::Values(NameCase{"FullPath", "C:\\WINDOWS\\system32\\smss.exe", 1252, "smss.exe"},
                    NameCase{"BareLabel", "[System Process]", 1252, "[System Process]"},
                    NameCase{"DriveOnly", "C:notepad.exe", 1252, "notepad.exe"},
                    NameCase{"EndsInSeparator", "C:\\dir\\", 1252, ""},
                    NameCase{"TrailByteIsNoSeparator", "\x83\x5C.exe", 932, "\x83\x5C.exe"},
                    NameCase{"SameBytesSingleByte", "\x83\x5C.exe", 1252, ".exe"},
                    NameCase{"DoubleByteDirectory", "C:\\\x95\x5C\\a.exe", 932, "a.exe"},
                    NameCase{"Gbk", "\x81\x5Cx.exe", 936, "\x81\x5Cx.exe"},
                    NameCase{"LoneLeadByteAtEnd", "a\\b\x83", 932, "b\x83"}),
    [](const testing::TestParamInfo<NameCase> &info) { return std::string(info.param.label); });

TEST(Termination, EndsAListedChildWithExitCodeZero)
{
    Child child;
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(waitListed(child.id()));
    ASSERT_TRUE(platform::windows::listedCreationTime(child.id()));
    EXPECT_EQ(termination::terminate(child.id(), 5000), Outcome::Ended);
    EXPECT_EQ(child.exitCode(10000), 0u);
}

TEST(Termination, EndsAChildNoSnapshotRecordedAsItStands)
{
    snapshot();
    Child child;
    ASSERT_TRUE(child.started());
    ASSERT_FALSE(platform::windows::listedCreationTime(child.id()));
    EXPECT_EQ(termination::terminate(child.id(), 5000), Outcome::Ended);
    EXPECT_EQ(child.exitCode(10000), 0u);
}

TEST(Termination, EndsOnlyTheChildWhoseIdentifierItIsGiven)
{
    Child first;
    Child second;
    ASSERT_TRUE(first.started() && second.started());
    ASSERT_TRUE(waitListed(second.id()));
    EXPECT_EQ(termination::terminate(first.id(), 5000), Outcome::Ended);
    EXPECT_EQ(first.exitCode(10000), 0u);
    EXPECT_TRUE(second.runsAfter(200));
}

TEST(Termination, LeavesAloneAProcessThatTookOverAListedIdentifier)
{
    Child child;
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(listAsStale(child));
    EXPECT_EQ(termination::terminate(child.id(), 0), Outcome::Gone);
    EXPECT_TRUE(child.runsAfter(500));
}

TEST(Termination, AChildThatHasEndedIsGone)
{
    Child child;
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(waitListed(child.id()));
    ASSERT_TRUE(platform::windows::listedCreationTime(child.id()))
        << "without the recorded time a new process under this identifier could be hit";
    const DWORD id = child.id();
    child.reap();
    // The ended process stays openable while any handle to it is open; the termination
    // must close its own for the identifier to become free.
    EXPECT_TRUE(pollUntil([&] { return termination::terminate(id) == Outcome::Gone; }));
}

class NoProcess : public testing::TestWithParam<DWORD> {};

TEST_P(NoProcess, IsNeverOpened)
{
    EXPECT_EQ(termination::terminate(GetParam()), Outcome::Invalid);
}

INSTANTIATE_TEST_SUITE_P(Termination, NoProcess,
                         testing::Values(DWORD{0}, DWORD{0x80000000}, DWORD{0xFFFFFFFF}));

// A process object outlives its process while any handle to it is open, so once the
// test has closed its own, the object goes only if the termination closed its handle.
TEST(Termination, ClosesItsHandleOnEveryPath)
{
    Child ended;
    Child stale;
    ASSERT_TRUE(ended.started() && stale.started());
    const auto staleCreated = listAsStale(stale);
    const auto endedCreated = platform::windows::listedCreationTime(ended.id());
    ASSERT_TRUE(endedCreated && staleCreated);

    EXPECT_EQ(termination::terminate(ended.id(), 1000), Outcome::Ended);
    EXPECT_EQ(termination::terminate(stale.id()), Outcome::Gone);
    const DWORD endedId = ended.id();
    const DWORD staleId = stale.id();
    ended.reap();
    stale.reap();
    EXPECT_TRUE(pollUntil([&] { return objectGone(endedId, *endedCreated); }));
    EXPECT_TRUE(pollUntil([&] { return objectGone(staleId, *staleCreated); }));
}

TEST(Termination, LeavesTheHandleCountAsItWas)
{
    DWORD before = 0;
    if (!::GetProcessHandleCount(::GetCurrentProcess(), &before) || before == 0)
        GTEST_SKIP() << "the system does not count this process's handles (Wine)";
    const auto count = [] {
        DWORD n = 0;
        ::GetProcessHandleCount(::GetCurrentProcess(), &n);
        return n;
    };
    Child ended;
    Child stale;
    ASSERT_TRUE(ended.started() && stale.started());
    ASSERT_TRUE(listAsStale(stale));

    struct Path {
        DWORD id;
        Outcome outcome;
    };
    for (const Path &p : {Path{ended.id(), Outcome::Ended}, Path{stale.id(), Outcome::Gone},
                          Path{0, Outcome::Invalid}}) {
        const DWORD open = count();
        EXPECT_EQ(termination::terminate(p.id, 1000), p.outcome);
        EXPECT_EQ(count(), open) << "after ending identifier " << p.id;
    }
}

// The high-contrast setting is the system's: its flag as SystemParametersInfoW gives it,
// and its hot-light colour as GetSysColor does.
TEST(HighContrast, IsTheSystemsSetting)
{
    HIGHCONTRASTW setting{};
    setting.cbSize = sizeof setting;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETHIGHCONTRAST, setting.cbSize, &setting, 0));
    const platform::HighContrast contrast = platform::highContrast();
    EXPECT_EQ(contrast.on, (setting.dwFlags & HCF_HIGHCONTRASTON) != 0);
    const COLORREF hotLight = GetSysColor(COLOR_HOTLIGHT);
    EXPECT_TRUE(contrast.hasHotLight);
    EXPECT_EQ(contrast.hotLight, std::uint32_t(GetRValue(hotLight)) << 16 |
                                     std::uint32_t(GetGValue(hotLight)) << 8 | GetBValue(hotLight));
}

// Where the system lets the flag be set (Windows; Wine's SPI_SETHIGHCONTRAST fails), it is
// seen set at once, and put back.
TEST(HighContrast, SeesTheFlagOnceSet)
{
    HIGHCONTRASTW setting{};
    setting.cbSize = sizeof setting;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETHIGHCONTRAST, setting.cbSize, &setting, 0));
    HIGHCONTRASTW on = setting;
    on.dwFlags |= HCF_HIGHCONTRASTON;
    on.lpszDefaultScheme = nullptr;
    if (!SystemParametersInfoW(SPI_SETHIGHCONTRAST, on.cbSize, &on, 0))
        GTEST_SKIP() << "the system does not let the flag be set (error " << GetLastError() << ")";
    const bool seen = platform::highContrast().on;
    HIGHCONTRASTW back = setting;
    back.lpszDefaultScheme = nullptr;
    SystemParametersInfoW(SPI_SETHIGHCONTRAST, back.cbSize, &back, 0);
    EXPECT_TRUE(seen);
    EXPECT_EQ(platform::highContrast().on, (setting.dwFlags & HCF_HIGHCONTRASTON) != 0);
}

// The system's sort keys, compared as bytes, order every pair of texts as CompareStringEx
// does in the user's locale with letter case ignored: names that bytes, 16-bit units and
// the locale order differently, texts equal but for case, the empty text and long texts.
TEST(SortKey, BytesOrderAsCompareStringEx)
{
    const std::wstring texts[] = {
        L"",
        L"1.exe",
        L"10.exe",
        L"2a.exe",
        L"7zip.exe",
        L"_x.exe",
        L"b.exe",
        L"B.EXE",
        L"aaa.exe",
        L"Zz.exe",
        L"zzz.exe",
        L"\u00c4pfel",
        L"apfel",
        L"\u3042",
        L"\u30a2",
        L"\u6f22\u5b57",
        std::wstring(300, L'\u3042') + L"x",
        std::wstring(300, L'\u3042'),
        std::wstring(200, L'\u00c4'),
    };
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const std::wstring &a : texts) {
        const std::string keyA = platform::sortKey(nullptr, a);
        EXPECT_EQ(keyA.empty(), a.empty());
        for (const std::wstring &b : texts) {
            const int system =
                ::CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE, a.c_str(),
                                  int(a.size()), b.c_str(), int(b.size()), nullptr, nullptr, 0);
            ASSERT_NE(system, 0);
            EXPECT_EQ(sign(keyA.compare(platform::sortKey(nullptr, b))), system - CSTR_EQUAL)
                << a.size() << " and " << b.size() << " characters";
        }
    }
}
