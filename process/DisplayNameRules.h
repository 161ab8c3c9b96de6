#pragma once
// The rules that turn a record's szExeFile into the text of a process list row. Pure
// functions over bytes, without Qt, the same on every platform.

#include "platform/win32types.h"

#include <string_view>

namespace displayname {

// The characters of szExeFile up to its first NUL, at most MAX_PATH of them.
std::string_view exeFileText(const PROCESSENTRY32 &entry);

// The Windows rule: the part after the last '\' or ':'; the whole text when it holds
// neither. A '\' or ':' byte that is the trail byte of a double-byte character in the
// given ANSI code page is no separator. Returns a view into name.
std::string_view lastComponent(std::string_view name, UINT codePage);

} // namespace displayname
