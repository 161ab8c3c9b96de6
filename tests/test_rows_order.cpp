// The list's order across refreshes: keys carried from one fill to the next never
// outlive the collation they were made by.

#include "ProcessRows.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QStringList>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A snapshot of the given names, one process each.
ToolHelpCalls snapshotOf(const std::vector<std::string> &names)
{
    // The count is shared through the pointer because fillEntry is copied into both the first and
    // the next callback; a plain captured integer would give each copy its own position.
    auto next = std::make_shared<std::size_t>(0);
    const auto fillEntry = [names, next](PROCESSENTRY32 *entry) {
        if (*next >= names.size())
            return FALSE;
        const std::string &name = names[(*next)++];
        std::memset(entry->szExeFile, 0, sizeof entry->szExeFile);
        // Names must be shorter than szExeFile: the length is not checked here, and the zeroing
        // above supplies the terminator.
        std::memcpy(entry->szExeFile, name.data(), name.size());
        // The count has already moved on, so identifiers start at 1: "zeta", first of three, gets
        // 1.
        entry->th32ProcessID = static_cast<DWORD>(*next);
        return TRUE;
    };
    return {
        [](DWORD, DWORD) { return reinterpret_cast<HANDLE>(std::intptr_t{8}); },
        [fillEntry, next](HANDLE, PROCESSENTRY32 *e) {
            *next = 0;
            // Starting again from the first name lets one set of calls serve several refreshes.
            return fillEntry(e);
        },
        [fillEntry](HANDLE, PROCESSENTRY32 *e) { return fillEntry(e); },
        [](HANDLE) { return TRUE; },
    };
}

QStringList texts(const ProcessRows &rows)
{
    QStringList out;
    for (int i = 0; i < rows.rowCount(); ++i)
        out << rows.text(i);
    return out;
}

void refresh(ProcessRows &rows, const ToolHelpCalls &calls)
{
    rows.freeObjects();
    rows.clear();
    rows.fill(calls);
}

} // namespace

TEST(RowsOrder, RefreshAfterALocaleChangeSortsByTheNewCollation)
{
    // German files a-umlaut with a, Swedish after z.
    const auto calls = snapshotOf({"zeta", "\xC3\xA4ther", "alpha"});
    ProcessRows rows;
    rows.setLocale(QLocale(QLocale::German, QLocale::Germany));
    refresh(rows, calls);
    EXPECT_EQ(texts(rows), (QStringList{"alpha", QString::fromUtf8("\xC3\xA4ther"), "zeta"}));

    // The same rows object is refilled with the same names, so a key kept from the German fill
    // would leave a-umlaut before "zeta".
    rows.setLocale(QLocale(QLocale::Swedish, QLocale::Sweden));
    refresh(rows, calls);
    EXPECT_EQ(texts(rows), (QStringList{"alpha", "zeta", QString::fromUtf8("\xC3\xA4ther")}));
}

TEST(RowsOrder, RepeatedRefreshesWithNewAndRepeatedNamesKeepTheOrder)
{
    ProcessRows rows;
    rows.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    refresh(rows, snapshotOf({"bash", "Xorg", "bash", "cron"}));
    // Byte order would put "Xorg" first, as X (0x58) is below b (0x62).
    EXPECT_EQ(texts(rows), (QStringList{"bash", "bash", "cron", "Xorg"}));

    // "bash" and "Xorg" return from the first fill, while "xterm", "Bash" and "apt" are new and
    // must sort in among them.
    refresh(rows, snapshotOf({"xterm", "Bash", "bash", "Xorg", "apt"}));
    EXPECT_EQ(texts(rows), (QStringList{"apt", "Bash", "bash", "Xorg", "xterm"}));
}
