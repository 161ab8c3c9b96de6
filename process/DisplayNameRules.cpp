#include "DisplayNameRules.h"

#include "platform/winapi.h"

#include <cstring>

namespace displayname {

std::string_view exeFileText(const PROCESSENTRY32 &entry)
{
    const void *nul = std::memchr(entry.szExeFile, '\0', MAX_PATH);
    const auto len =
        nul ? static_cast<std::size_t>(static_cast<const char *>(nul) - entry.szExeFile) : MAX_PATH;
    return {entry.szExeFile, len};
}

std::string_view lastComponent(std::string_view name, UINT codePage)
{
    // Walk forward so that a lead byte always swallows its trail byte.
    std::size_t start = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<BYTE>(name[i]);
        // In code page 932 the bytes 0x83 0x5C are one character, so that 0x5C is skipped.
        if (IsDBCSLeadByteEx(codePage, c) && i + 1 < name.size()) {
            ++i;
            continue;
        }
        // For C:\a\b.exe start moves to 2, 3, then 5, leaving b.exe; a trailing separator leaves
        // nothing.
        if (c == '\\' || c == ':')
            start = i + 1;
    }
    return name.substr(start);
}

} // namespace displayname
