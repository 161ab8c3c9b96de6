#pragma once
// The text of a process list row, derived from a record's szExeFile.

#include "DisplayNameRules.h"

#include <QString>

#include <string>
#include <string_view>
#include <unordered_map>

namespace displayname {

// The display name of a record by this platform's rule, decoded from its code page
// (UTF-8 on Linux; bytes that are not UTF-8 become replacement characters). A row is
// one line that reads as what it is, and a Linux name may hold characters that break a
// line, show nothing, or turn the rest of the name around (a right-to-left override
// makes U+202E "exe.gnp" read "png.exe"): those are written as C escapes, a newline as
// "\n", a tab as "\t", a carriage return as "\r", any other control character (U+0000
// to U+001F, U+007F to U+009F) and the format character U+00AD as "\xHH", the line and
// paragraph separators and every other format character (category Cf: U+200B to
// U+200F, U+202A to U+202E, U+2060 to U+2064, U+2066 to U+206F, U+FEFF, ...) as
// "\uHHHH", and those beyond U+FFFF (tags U+E0001, U+E0020 to U+E007F, ...) as
// "\UHHHHHHHH".
QString of(const PROCESSENTRY32 &entry);

// The display names of one list's records, each distinct name made once: most processes
// share their name with others, and rows of the same name then share one text.
class Names {
public:
    // The same text as of(entry).
    QString of(const PROCESSENTRY32 &entry);

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view bytes) const noexcept
        {
            return std::hash<std::string_view>{}(bytes);
        }
    };
    // Each name's text by the bytes of szExeFile it was made from.
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> mMade;
};

} // namespace displayname
