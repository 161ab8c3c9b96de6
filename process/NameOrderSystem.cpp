// The names' order by the system's sort keys (Windows: LCMapStringEx's, which order as
// CompareStringEx does), compared as bytes.

#include "NameOrder.h"

#include "platform/winapi.h"

#include <string>

struct NameOrder::Collation {
    // Empty for the invariant locale.
    std::wstring localeName;
    bool userLocale = true; // LOCALE_NAME_USER_DEFAULT, not localeName
};

NameOrder::NameOrder() : mCollation(std::make_unique<Collation>()) {}

NameOrder::NameOrder(const QLocale &locale) : mCollation(std::make_unique<Collation>())
{
    mCollation->userLocale = false;
    if (locale.language() != QLocale::C)
        mCollation->localeName = locale.bcp47Name().toStdWString();
}

NameOrder::~NameOrder() = default;
NameOrder::NameOrder(NameOrder &&) noexcept = default;
NameOrder &NameOrder::operator=(NameOrder &&) noexcept = default;

std::vector<std::uint32_t> NameOrder::ranks(const std::vector<QString> &names) const
{
    const wchar_t *locale = mCollation->userLocale ? nullptr : mCollation->localeName.c_str();
    std::vector<std::string> keys;
    keys.reserve(names.size());
    for (const QString &name : names)
        keys.push_back(platform::sortKey(locale, {reinterpret_cast<const wchar_t *>(name.utf16()),
                                                  static_cast<std::size_t>(name.size())}));
    return nameorder::ranksOf(keys);
}
