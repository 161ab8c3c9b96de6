// The list's rows filled from a fake snapshot of fuzzed records (any bytes, names
// without a NUL, names that are not UTF-8), which may raise part-way: one row and one
// object per record read, each row's text the display name of its own record, rows in
// collation order, the rows made before a failure kept, and every object freed.

#include "DisplayName.h"
#include "ProcessRows.h"
#include "check.h"
#include "procObject.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte says after how many records the walk raises (none when above).
    const std::size_t raiseAt = data[0];
    std::vector<PROCESSENTRY32> records;
    for (std::size_t at = 1; at < size && records.size() < 64; at += sizeof(PROCESSENTRY32)) {
        PROCESSENTRY32 e{};
        std::memcpy(&e, data + at, std::min(sizeof e, size - at));
        records.push_back(e);
    }

    std::size_t next = 0;
    const auto copyNext = [&](PROCESSENTRY32 *entry) -> BOOL {
        if (next == raiseAt)
            throw std::bad_alloc();
        if (next >= records.size())
            return FALSE;
        const DWORD size = entry->dwSize; // as the platform does: the caller's size stays
        std::memcpy(entry, &records[next++], sizeof *entry);
        entry->dwSize = size;
        return TRUE;
    };
    const ToolHelpCalls calls{
        [](DWORD, DWORD) { return reinterpret_cast<HANDLE>(8); },
        [&](HANDLE, PROCESSENTRY32 *e) {
            next = 0;
            return copyNext(e);
        },
        [&](HANDLE, PROCESSENTRY32 *e) { return copyNext(e); },
        [](HANDLE) { return TRUE; },
    };

    static QLocale locales[] = {QLocale::c(), QLocale(QLocale::German), QLocale(QLocale::Japanese)};
    ProcessRows rows;
    rows.setLocale(locales[size % 3]);
    bool raised = false;
    try {
        rows.fill(calls);
    } catch (const std::bad_alloc &) {
        raised = true;
    }
    const std::size_t expected = std::min(records.size(), raiseAt);
    FUZZ_CHECK(raised == (raiseAt <= records.size()));
    FUZZ_CHECK(static_cast<std::size_t>(rows.rowCount()) == expected);
    FUZZ_CHECK(procObject::liveCount() == rows.rowCount());

    std::vector<bool> used(expected, false);
    QCollator collator(locales[size % 3]);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Qt's collator for the C locale compares bytes whatever the case setting: there
    // case is ignored by comparing the folded texts.
    const bool fold = locales[size % 3].language() == QLocale::C;
    const auto key = [&](const QString &text) {
        return collator.sortKey(fold ? text.toCaseFolded() : text);
    };
    for (int i = 0; i < rows.rowCount(); ++i) {
        const PROCESSENTRY32 e = rows.object(i)->Entry();
        FUZZ_CHECK(rows.text(i) == displayname::of(e));
        bool found = false;
        for (std::size_t r = 0; r < expected && !found; ++r) {
            PROCESSENTRY32 want = records[r];
            want.dwSize = sizeof(PROCESSENTRY32);
            if (!used[r] && std::memcmp(&want, &e, sizeof e) == 0)
                used[r] = found = true;
        }
        FUZZ_CHECK(found);
        if (i > 0)
            FUZZ_CHECK(key(rows.text(i - 1)).compare(key(rows.text(i))) <= 0);
    }
    rows.freeObjects();
    rows.clear();
    FUZZ_CHECK(procObject::liveCount() == 0 && rows.rowCount() == 0);
    return 0;
}
