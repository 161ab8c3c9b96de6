#pragma once
// The order the list's names stand in: the user's collation, or a given locale's, letter
// case ignored. Each system's build has its own (chosen by CMake): the toolkit's
// collation where the system has none of its own for programs, and on Windows the
// system's sort keys, the order CompareStringEx gives (the toolkit's Windows keys are
// compared in the wrong byte order).

#include <QLocale>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>

class NameOrder {
public:
    // The user's order.
    NameOrder();
    // The order of the locale's collation.
    explicit NameOrder(const QLocale &locale);
    ~NameOrder();
    NameOrder(NameOrder &&) noexcept;
    NameOrder &operator=(NameOrder &&) noexcept;

    // Each name's rank: a name that stands before another has the lower rank, names the
    // order holds equal share one. Raises std::bad_alloc when out of memory.
    std::vector<std::uint32_t> ranks(const std::vector<QString> &names) const;

private:
    struct Collation;
    std::unique_ptr<Collation> mCollation;
};

namespace nameorder {
// The ranks of keys ordered by operator<: equal keys share a rank.
template <class Key> std::vector<std::uint32_t> ranksOf(const std::vector<Key> &keys)
{
    std::vector<std::uint32_t> byKey(keys.size());
    std::iota(byKey.begin(), byKey.end(), 0u);
    std::sort(byKey.begin(), byKey.end(),
              [&keys](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
    std::vector<std::uint32_t> rank(keys.size());
    for (std::size_t i = 1; i < byKey.size(); ++i)
        rank[byKey[i]] = rank[byKey[i - 1]] + (keys[byKey[i - 1]] < keys[byKey[i]] ? 1 : 0);
    return rank;
}
} // namespace nameorder
