#include "platform/winapi.h"

#include <climits>

#include <windows.h>

namespace platform {

std::string sortKey(const wchar_t *localeName, std::wstring_view text)
{
    constexpr DWORD kFlags = LCMAP_SORTKEY | NORM_IGNORECASE;
    if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX / 8))
        return {};
    const int length = static_cast<int>(text.size());
    // A key is seldom more than a few bytes per character; the system says how long one
    // is where it is longer.
    std::string key(static_cast<std::size_t>(length) * 4 + 16, '\0');
    int size = ::LCMapStringEx(localeName, kFlags, text.data(), length,
                               reinterpret_cast<LPWSTR>(key.data()), static_cast<int>(key.size()),
                               nullptr, nullptr, 0);
    if (size == 0 && ::GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
        size = ::LCMapStringEx(localeName, kFlags, text.data(), length, nullptr, 0, nullptr,
                               nullptr, 0);
        key.assign(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
        if (size > 0)
            size = ::LCMapStringEx(localeName, kFlags, text.data(), length,
                                   reinterpret_cast<LPWSTR>(key.data()), size, nullptr, nullptr, 0);
    }
    // The size is in bytes for a sort key.
    key.resize(static_cast<std::size_t>(size > 0 ? size : 0));
    return key;
}

} // namespace platform
