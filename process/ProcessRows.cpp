#include "ProcessRows.h"

#include "DisplayName.h"

#include <algorithm>

ProcessRows::ProcessRows(QObject *parent) : QAbstractListModel(parent)
{
    setLocale(QLocale());
}

ProcessRows::~ProcessRows() = default;

void ProcessRows::setLocale(const QLocale &locale)
{
    mCollator = QCollator(locale);
    mCollator.setCaseSensitivity(Qt::CaseInsensitive);
}

int ProcessRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(mRows.size());
}

QVariant ProcessRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return mRows[static_cast<std::size_t>(index.row())].text;
    return {};
}

QString ProcessRows::text(int row) const
{
    return row >= 0 && row < rowCount() ? mRows[static_cast<std::size_t>(row)].text : QString();
}

const procObject *ProcessRows::object(int row) const
{
    return row >= 0 && row < rowCount() ? mRows[static_cast<std::size_t>(row)].object.get()
                                        : nullptr;
}

void ProcessRows::freeObjects()
{
    for (auto &row : mRows)
        row.object.reset();
}

void ProcessRows::clear()
{
    if (mRows.empty())
        return;
    beginResetModel();
    mRows.clear();
    endResetModel();
}

void ProcessRows::addRow(const QString &text, std::unique_ptr<procObject> object)
{
    std::vector<Row> one;
    one.push_back({text, std::move(object)});
    addSorted(one);
}

void ProcessRows::addSorted(std::vector<Row> &rows)
{
    if (rows.empty())
        return;
    // Sort keys make each comparison a byte compare; stable keeps equal names in
    // snapshot order.
    std::vector<std::pair<QCollatorSortKey, std::size_t>> keys;
    keys.reserve(rows.size() + mRows.size());
    std::vector<Row> all;
    all.reserve(rows.size() + mRows.size());
    for (auto &row : mRows)
        all.push_back(std::move(row));
    for (auto &row : rows)
        all.push_back(std::move(row));
    rows.clear();
    for (std::size_t i = 0; i < all.size(); ++i)
        keys.emplace_back(mCollator.sortKey(all[i].text), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });

    beginResetModel();
    mRows.clear();
    mRows.reserve(all.size());
    for (const auto &key : keys)
        mRows.push_back(std::move(all[key.second]));
    endResetModel();
}

void ProcessRows::fill(const ToolHelpCalls &calls)
{
    const HANDLE snapshot = calls.createSnapshot(TH32CS_SNAPPROCESS, 0);
    if (!snapshot || snapshot == INVALID_HANDLE_VALUE)
        return;
    struct Closer {
        const ToolHelpCalls &calls;
        HANDLE h;
        ~Closer() { calls.close(h); }
    } closer{calls, snapshot};

    std::vector<Row> made;
    // Whatever ends the walk, the rows made so far are added.
    struct Commit {
        ProcessRows &rows;
        std::vector<Row> &made;
        ~Commit()
        {
            try {
                rows.addSorted(made);
            } catch (...) {
                // Out of memory while sorting: the list stays as it was.
            }
        }
    } commit{*this, made};

    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof(PROCESSENTRY32);
    BOOL more = calls.first(snapshot, &entry);
    while (more) {
        auto object = std::make_unique<procObject>(entry);
        made.push_back({displayname::of(entry), std::move(object)});
        more = calls.next(snapshot, &entry);
    }
}
