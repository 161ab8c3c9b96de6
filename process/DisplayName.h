#pragma once
// The text of a process list row, derived from a record's szExeFile.

#include "DisplayNameRules.h"

#include <QString>

namespace displayname {

// The display name of a record by this platform's rule, decoded from its code page
// (UTF-8 on Linux; bytes that are not UTF-8 become replacement characters). Control
// characters (U+0000 to U+001F and U+007F), which a Linux name may hold and a one-line
// row cannot show, are given as their symbols of the Control Pictures block: a newline
// as U+240A, DEL as U+2421.
QString of(const PROCESSENTRY32 &entry);

} // namespace displayname
