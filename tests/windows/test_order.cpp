// The list's order on Windows against the system's own: children named so that their
// names order differently by bytes, by 16-bit units and by the user's locale are listed,
// and the list's order of their rows is the order CompareStringEx gives (the user's
// locale, letter case ignored). Run in an English and in a Japanese locale; the code
// page the run expects is given in ZEMBROT_EXPECTED_ACP, so that a locale the run did not
// get fails instead of passing unseen. Ends only the children it starts.

#include "ProcessRows.h"
#include "SleeperChild.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Ordered differently by their bytes, their 16-bit units and the system: digits,
// punctuation, letter case, and kana and kanji (one '?' each where the code page has
// none, as the system's ANSI names give them).
const wchar_t *const kNames[] = {
    L"1.exe",
    L"10.exe",
    L"2a.exe",
    L"7zip.exe",
    L"_x.exe",
    L"b.exe",
    L"aaa.exe",
    L"Zz.exe",
    L"zzz.exe",
    L"\u3042.exe" /* あ */,
    L"\u30a2.exe" /* ア */,
    L"\u304b\u306a.exe" /* かな */,
    L"\u6f22\u5b57.exe" /* 漢字 */,
    L"\u65e5\u672c.exe" /* 日本 */,
    L"\u30bd.exe" /* ソ, 0x83 0x5C */,
    L"\u8868.exe" /* 表, 0x95 0x5C */,
};

bool systemOrders(const QString &a, const QString &b)
{
    return ::CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE,
                             reinterpret_cast<const wchar_t *>(a.utf16()), int(a.size()),
                             reinterpret_cast<const wchar_t *>(b.utf16()), int(b.size()), nullptr,
                             nullptr, 0) == CSTR_LESS_THAN;
}

TEST(Order, RowsStandAsTheSystemOrdersTheirNames)
{
    if (const char *expected = std::getenv("ZEMBROT_EXPECTED_ACP")) {
        ASSERT_EQ(::GetACP(), static_cast<UINT>(std::atoi(expected))) << "the run's locale";
    }
    wchar_t temp[MAX_PATH] = {};
    ASSERT_GT(::GetTempPathW(MAX_PATH, temp), 0u);
    const std::filesystem::path dir =
        std::filesystem::path(temp) /
        (L"zembrot-order-" + std::to_wstring(::GetCurrentProcessId()));
    std::filesystem::create_directories(dir);
    std::vector<std::unique_ptr<Child>> children;
    for (const wchar_t *name : kNames) {
        std::filesystem::copy_file(besideThisProgram(kSleeper), dir / name);
        children.push_back(std::make_unique<Child>((dir / name).wstring()));
        ASSERT_TRUE(children.back()->started()) << "not started: " << (dir / name).string();
    }

    ProcessRows rows;
    rows.fill();
    QStringList listed;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const DWORD id = rows.object(row)->Entry().th32ProcessID;
        for (const auto &child : children)
            if (child->id() == id)
                listed << rows.text(row);
    }
    children.clear();
    std::filesystem::remove_all(dir);

    ASSERT_EQ(listed.size(), static_cast<qsizetype>(std::size(kNames)));
    QStringList ordered = listed;
    std::stable_sort(ordered.begin(), ordered.end(), systemOrders);
    EXPECT_EQ(listed.join(u' ').toStdString(), ordered.join(u' ').toStdString());
}

} // namespace
