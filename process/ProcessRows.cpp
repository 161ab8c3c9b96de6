#include "ProcessRows.h"

#include "DisplayName.h"

#include <QHash>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <numeric>
#include <utility>

ProcessRows::ProcessRows(QObject *parent) : QAbstractListModel(parent) {}

ProcessRows::~ProcessRows() = default;

void ProcessRows::setLocale(const QLocale &locale)
{
    mOrder = NameOrder(locale);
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
    std::vector<Row> all;
    if (mRows.empty()) {
        all.swap(rows);
    } else {
        all.reserve(rows.size() + mRows.size());
        for (auto &row : mRows)
            all.push_back(std::move(row));
        for (auto &row : rows)
            all.push_back(std::move(row));
        rows.clear();
    }
    sortRows(all);

    beginResetModel();
    mRows.swap(all);
    endResetModel();
}

void ProcessRows::sortRows(std::vector<Row> &rows) const
{
    // A name's place is the costly part of a comparison, and most rows share their name
    // with others: each distinct name is ranked once (names the order holds equal share
    // a rank), and the rows then sorted by rank, stably, so that rows of equal names keep
    // the order they stood in.
    if (rows.size() < 2)
        return;
    std::vector<QString> distinct;   // each distinct name once
    std::vector<std::uint32_t> name; // each row's distinct name
    name.reserve(rows.size());
    QHash<QString, std::uint32_t> seen;
    for (const Row &row : rows) {
        auto found = seen.constFind(row.text);
        if (found == seen.cend()) {
            found = seen.insert(row.text, static_cast<std::uint32_t>(distinct.size()));
            distinct.push_back(row.text);
        }
        name.push_back(*found);
    }
    const std::vector<std::uint32_t> rank = mOrder.ranks(distinct);

    std::vector<std::uint32_t> order(rows.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&rank, &name](std::uint32_t a, std::uint32_t b) {
        return rank[name[a]] < rank[name[b]];
    });
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    // Nothing from here on can fail: a failure before leaves the rows as they were.
    for (const std::uint32_t i : order)
        sorted.push_back(std::move(rows[i]));
    rows.swap(sorted);
}

void ProcessRows::fill(const ToolHelpCalls &calls)
{
    // Into the storage of the rows listed before, when none are listed now: a list that
    // is refreshed takes no new memory for its rows.
    std::vector<Row> made = mRows.empty() ? std::exchange(mRows, {}) : std::vector<Row>();
    made.clear();
    std::exception_ptr failure;
    displayname::Names names;
    try {
        calls.walk([&](const PROCESSENTRY32 &entry) {
            auto object = std::make_unique<procObject>(entry);
            made.push_back({names.of(entry), std::move(object)});
        });
    } catch (...) {
        failure = std::current_exception();
    }
    // Whatever ended the walk, the rows made so far are added.
    try {
        addSorted(made);
    } catch (...) {
        // Out of memory while sorting: the list stays as it was.
    }
    if (failure)
        std::rethrow_exception(failure);
}
