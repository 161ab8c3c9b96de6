#include "ProcessRows.h"

#include "DisplayName.h"

#include <QHash>

#include <algorithm>
#include <cstdint>
#include <future>
#include <numeric>
#include <system_error>
#include <thread>
#include <utility>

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
    sort(all, mCollator, mFoldCase);

    beginResetModel();
    mRows.swap(all);
    endResetModel();
}

void ProcessRows::sort(std::vector<Row> &rows, const QCollator &collator, bool foldCase)
{
    // Most rows share their name with others, and a sort key is the costly part of a
    // comparison. So the distinct names are told apart first, each keyed once and ordered
    // by its key, and ranked (names the collation holds equal share a rank); the rows are
    // then laid out rank by rank, each rank's in the order they stood, which keeps equal
    // names in snapshot order. A long list is cut into shares, each told apart, keyed and
    // ordered on a thread of its own (each with a collator of its own: one collator is not
    // to be shared between threads) that also frees its keys; the ranks are given here.
    if (rows.size() < 2)
        return;
    struct Name {
        QCollatorSortKey key;
        std::uint32_t id; // its place among the share's distinct names
    };
    struct Share {
        std::vector<std::uint32_t> ids; // each row's distinct name, in row order
        std::vector<Name> names;        // the distinct names, ordered by key
    };
    const auto before = [](const Name &a, const Name &b) { return a.key.compare(b.key) < 0; };
    const auto ordered = [&rows, foldCase, &before](const QCollator &by, std::size_t begin,
                                                    std::size_t end) {
        Share share;
        share.ids.reserve(end - begin);
        QHash<QString, std::uint32_t> seen;
        for (std::size_t i = begin; i < end; ++i) {
            const QString &text = rows[i].text;
            auto found = seen.find(text);
            if (found == seen.end()) {
                const auto id = static_cast<std::uint32_t>(share.names.size());
                share.names.push_back({by.sortKey(foldCase ? text.toCaseFolded() : text), id});
                found = seen.insert(text, id);
            }
            share.ids.push_back(*found);
        }
        std::sort(share.names.begin(), share.names.end(), before);
        return share;
    };
    constexpr std::size_t kRowsPerThread = 8192;
    const std::size_t parts = std::clamp<std::size_t>(
        std::min<std::size_t>(std::thread::hardware_concurrency(), rows.size() / kRowsPerThread), 1,
        8);
    const std::size_t shareSize = (rows.size() + parts - 1) / parts;

    // A helper orders one share, hands it over, and frees it once the ranks are given.
    struct Helper {
        std::promise<const Share *> done;
        std::future<const Share *> share = done.get_future();
        std::future<void> thread;
    };
    std::promise<void> rankedPromise;
    const std::shared_future<void> ranked = rankedPromise.get_future().share();
    std::vector<std::unique_ptr<Helper>> helpers;
    // Lets the helpers free their shares: once the ranks are given, and in any case before
    // their threads are joined, whatever ends this call (it is declared after them).
    struct Release {
        std::promise<void> &ranked;
        bool done = false;
        void now()
        {
            if (!std::exchange(done, true))
                ranked.set_value();
        }
        ~Release() { now(); }
    } release{rankedPromise};
    for (std::size_t begin = shareSize; begin < rows.size(); begin += shareSize) {
        const std::size_t end = std::min(rows.size(), begin + shareSize);
        auto helper = std::make_unique<Helper>();
        try {
            helper->thread = std::async(std::launch::async, [&ordered, &collator, &ranked,
                                                             done = &helper->done, begin, end] {
                Share share;
                try {
                    QCollator own(collator.locale());
                    own.setCaseSensitivity(collator.caseSensitivity());
                    share = ordered(own, begin, end);
                    done->set_value(&share);
                } catch (...) {
                    done->set_exception(std::current_exception());
                    return;
                }
                ranked.wait();
            });
        } catch (const std::system_error &) {
            break; // no thread to be had: the rest are ordered here
        }
        helpers.push_back(std::move(helper));
    }
    // The rows no helper took: the first share, and any after the last helper's.
    const std::size_t helped = std::min(rows.size(), shareSize * (helpers.size() + 1));
    const Share first = ordered(collator, 0, std::min(shareSize, rows.size()));
    const Share rest = ordered(collator, helped, rows.size());
    std::vector<const Share *> shares{&first};
    for (auto &helper : helpers)
        shares.push_back(helper->share.get());
    shares.push_back(&rest);

    // Every share's names side by side, ordered runs each beginning where the one before
    // ends, merged in pairs until one run is left.
    struct Ref {
        const Name *name;
        std::size_t share;
    };
    std::vector<Ref> names;
    std::vector<std::size_t> bounds{0};
    for (std::size_t s = 0; s < shares.size(); ++s) {
        for (const Name &name : shares[s]->names)
            names.push_back({&name, s});
        if (names.size() > bounds.back())
            bounds.push_back(names.size());
    }
    const auto at = [&names](std::size_t i) {
        return names.begin() + static_cast<std::ptrdiff_t>(i);
    };
    while (bounds.size() > 2) {
        std::vector<std::size_t> next;
        std::size_t i = 0;
        for (; i + 2 < bounds.size(); i += 2) {
            std::inplace_merge(
                at(bounds[i]), at(bounds[i + 1]), at(bounds[i + 2]),
                [&before](const Ref &a, const Ref &b) { return before(*a.name, *b.name); });
            next.push_back(bounds[i]);
        }
        next.insert(next.end(), bounds.begin() + static_cast<std::ptrdiff_t>(i), bounds.end());
        bounds = std::move(next);
    }
    // Each share's names ranked; a name ranks above the one before only if it sorts after it.
    std::vector<std::vector<std::uint32_t>> rankOf(shares.size());
    for (std::size_t s = 0; s < shares.size(); ++s)
        rankOf[s].resize(shares[s]->names.size());
    std::uint32_t rank = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0 && before(*names[i - 1].name, *names[i].name))
            ++rank;
        rankOf[names[i].share][names[i].name->id] = rank;
    }
    // Each row's place: rank by rank, each rank's rows in the order they stood.
    std::vector<std::uint32_t> start(std::size_t{rank} + 2, 0);
    for (std::size_t s = 0; s < shares.size(); ++s)
        for (const std::uint32_t id : shares[s]->ids)
            ++start[rankOf[s][id] + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<std::uint32_t> place;
    place.reserve(rows.size());
    for (std::size_t s = 0; s < shares.size(); ++s)
        for (const std::uint32_t id : shares[s]->ids)
            place.push_back(start[rankOf[s][id]]++);
    release.now();
    // Every row moved to its place where it stands, one cycle of the moves at a time:
    // nothing here can fail, so a failure before leaves the rows as they were.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        while (place[i] != i) {
            const std::uint32_t to = place[i];
            std::swap(rows[i], rows[to]);
            std::swap(place[i], place[to]);
        }
    }
}

std::vector<ProcessRows::Row> ProcessRows::walk(const ToolHelpCalls &calls,
                                                std::exception_ptr &failure, std::vector<Row> made)
{
    made.clear();
    displayname::Names names;
    try {
        calls.walk([&](const PROCESSENTRY32 &entry) {
            auto object = std::make_unique<procObject>(entry);
            made.push_back({names.of(entry), std::move(object)});
        });
    } catch (...) {
        failure = std::current_exception();
    }
    return made;
}

void ProcessRows::fill(const ToolHelpCalls &calls)
{
    std::exception_ptr failure;
    // Into the storage of the rows listed before, when none are listed now: a list that
    // is refreshed takes no new memory for its rows.
    std::vector<Row> made =
        walk(calls, failure, mRows.empty() ? std::exchange(mRows, {}) : std::vector<Row>());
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
