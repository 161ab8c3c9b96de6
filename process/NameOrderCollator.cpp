// The names' order by the toolkit's collation (ICU's, with the user's LC_COLLATE).

#include "NameOrder.h"

#include <QCollator>

struct NameOrder::Collation {
    QCollator collator;
    // Qt's sort keys for the C locale are the text's bytes whatever the case setting, so
    // there the text is folded first; every other locale ignores case by itself.
    bool foldCase = false;
};

NameOrder::NameOrder() : NameOrder(QLocale::system().collation()) {}

NameOrder::NameOrder(const QLocale &locale) : mCollation(std::make_unique<Collation>())
{
    mCollation->collator = QCollator(locale);
    mCollation->collator.setCaseSensitivity(Qt::CaseInsensitive);
    mCollation->foldCase = locale.language() == QLocale::C;
}

NameOrder::~NameOrder() = default;
NameOrder::NameOrder(NameOrder &&) noexcept = default;
NameOrder &NameOrder::operator=(NameOrder &&) noexcept = default;

std::vector<std::uint32_t> NameOrder::ranks(const std::vector<QString> &names) const
{
    std::vector<QCollatorSortKey> keys;
    keys.reserve(names.size());
    for (const QString &name : names)
        keys.push_back(
            mCollation->collator.sortKey(mCollation->foldCase ? name.toCaseFolded() : name));
    return nameorder::ranksOf(keys);
}
