#pragma once
// The text of a process list row, derived from a record's szExeFile.

#include "DisplayNameRules.h"

#include <QString>

namespace displayname {

// The display name of a record by this platform's rule, decoded from its code page
// (UTF-8 on Linux; bytes that are not UTF-8 become replacement characters).
QString of(const PROCESSENTRY32 &entry);

} // namespace displayname
