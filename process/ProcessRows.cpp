#include "ProcessRows.h"

#include "DisplayName.h"

#include <algorithm>
#include <future>
#include <iterator>
#include <system_error>
#include <thread>

ProcessRows::ProcessRows(QObject *parent) : QAbstractListModel(parent)
{
    setLocale(QLocale::system().collation());
}

ProcessRows::~ProcessRows() = default;

void ProcessRows::setLocale(const QLocale &locale)
{
    mCollator = QCollator(locale);
    mCollator.setCaseSensitivity(Qt::CaseInsensitive);
    mFoldCase = foldsCase(locale);
}

bool ProcessRows::foldsCase(const QLocale &locale)
{
    // Qt's sort keys for the C locale are the text's bytes whatever the case setting, so
    // there the text is folded first; every other locale ignores case by itself.
    return locale.language() == QLocale::C;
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
    all.reserve(rows.size() + mRows.size());
    for (auto &row : mRows)
        all.push_back(std::move(row));
    for (auto &row : rows)
        all.push_back(std::move(row));
    rows.clear();
    sort(all, mCollator, mFoldCase);

    beginResetModel();
    mRows = std::move(all);
    endResetModel();
}

void ProcessRows::sort(std::vector<Row> &rows, const QCollator &collator, bool foldCase)
{
    // Sort keys make each comparison a byte compare; stable keeps equal names in
    // snapshot order. Making the keys is most of the work, so a long list has them
    // made on every core, each thread with a collator of its own (one collator is not to
    // be shared between threads).
    using Keys = std::vector<std::pair<QCollatorSortKey, std::size_t>>;
    const auto keysOf = [&rows, foldCase](const QCollator &by, std::size_t begin, std::size_t end) {
        Keys part;
        part.reserve(end - begin);
        for (std::size_t i = begin; i < end; ++i)
            part.emplace_back(by.sortKey(foldCase ? rows[i].text.toCaseFolded() : rows[i].text), i);
        return part;
    };
    constexpr std::size_t kRowsPerThread = 8192;
    const std::size_t parts = std::clamp<std::size_t>(
        std::min<std::size_t>(std::thread::hardware_concurrency(), rows.size() / kRowsPerThread), 1, 8);
    const std::size_t share = (rows.size() + parts - 1) / parts;
    // This thread makes the first share's keys; helpers make one share each after it.
    std::vector<std::future<Keys>> helpers;
    for (std::size_t begin = share; begin < rows.size(); begin += share) {
        const std::size_t end = std::min(rows.size(), begin + share);
        try {
            helpers.push_back(std::async(std::launch::async, [&keysOf, &collator, begin, end] {
                QCollator own(collator.locale());
                own.setCaseSensitivity(collator.caseSensitivity());
                return keysOf(own, begin, end);
            }));
        } catch (const std::system_error &) {
            break; // no thread to be had: the rest are made here
        }
    }
    // The rows no helper took: the first share, and any after the last helper's.
    const std::size_t helped = std::min(rows.size(), share * (helpers.size() + 1));
    Keys keys = keysOf(collator, 0, std::min(share, rows.size()));
    Keys rest = keysOf(collator, helped, rows.size());
    keys.reserve(rows.size());
    // In the rows' order, so that the stable sort keeps equal names in snapshot order.
    for (auto &helper : helpers) {
        Keys part = helper.get();
        std::move(part.begin(), part.end(), std::back_inserter(keys));
    }
    std::move(rest.begin(), rest.end(), std::back_inserter(keys));
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    for (const auto &key : keys)
        sorted.push_back(std::move(rows[key.second]));
    rows = std::move(sorted);
}

std::vector<ProcessRows::Row> ProcessRows::walk(const ToolHelpCalls &calls,
                                                std::exception_ptr &failure)
{
    std::vector<Row> made;
    try {
        calls.walk([&](const PROCESSENTRY32 &entry) {
            auto object = std::make_unique<procObject>(entry);
            made.push_back({displayname::of(entry), std::move(object)});
        });
    } catch (...) {
        failure = std::current_exception();
    }
    return made;
}

void ProcessRows::fill(const ToolHelpCalls &calls)
{
    std::exception_ptr failure;
    std::vector<Row> made = walk(calls, failure);
    // Whatever ended the walk, the rows made so far are added.
    try {
        addSorted(made);
    } catch (...) {
        // Out of memory while sorting: the list stays as it was.
    }
    if (failure)
        std::rethrow_exception(failure);
}

ProcessRows::Batch ProcessRows::make(const ToolHelpCalls &calls, const QLocale &locale)
{
    Batch batch;
    batch.rows = walk(calls, batch.failure);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    sort(batch.rows, collator, foldsCase(locale));
    return batch;
}

void ProcessRows::replaceWith(Batch batch)
{
    beginResetModel();
    mRows = std::move(batch.rows);
    endResetModel();
    if (batch.failure)
        std::rethrow_exception(batch.failure);
}
