#include "platform/winapi.h"

#include <climits>

#include <windows.h>

namespace platform {

std::string sortKey(const wchar_t *localeName, std::wstring_view text)
{
    constexpr DWORD kFlags = LCMAP_SORTKEY | NORM_IGNORECASE;
    if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX))
        return {};
    const int length = static_cast<int>(text.size());
    // The key's size in bytes, then the key.
    const int size =
        ::LCMapStringEx(localeName, kFlags, text.data(), length, nullptr, 0, nullptr, nullptr, 0);
    if (size <= 0)
        return {};
    std::string key(static_cast<std::size_t>(size), '\0');
    const int written =
        ::LCMapStringEx(localeName, kFlags, text.data(), length,
                        reinterpret_cast<LPWSTR>(key.data()), size, nullptr, nullptr, 0);
    key.resize(static_cast<std::size_t>(written > 0 ? written : 0));
    return key;
}

} // namespace platform
