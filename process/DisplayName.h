#pragma once
// The text of a process list row, derived from a record's szExeFile.

#include "DisplayNameRules.h"

#include <QString>

namespace displayname {

// The display name of a record by this platform's rule, decoded from its code page
// (UTF-8 on Linux; bytes that are not UTF-8 become replacement characters). A row is
// one line, and a Linux name may hold characters that break a line or show nothing:
// those are written as C escapes, a newline as "\n", a tab as "\t", a carriage return
// as "\r", any other control character (U+0000 to U+001F, U+007F to U+009F) as "\xHH",
// the line and paragraph separators as "\u2028" and "\u2029".
QString of(const PROCESSENTRY32 &entry);

} // namespace displayname
