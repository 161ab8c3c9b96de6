// The display-name rules on any bytes: the Windows rule under UTF-8 and the double-byte
// code pages gives a suffix of the name that starts right after a separator that is a
// character of its own (never a trail byte).

#include "DisplayName.h"
#include "check.h"

#include "platform/winapi.h"

#include <QList>

#include <cstring>
#include <vector>

namespace {

// The byte offsets where the characters of name start, reading double-byte characters
// as the code page makes them: a lead byte and the byte after it are one character.
std::vector<std::size_t> characterStarts(std::string_view name, UINT codePage)
{
    std::vector<std::size_t> starts;
    std::size_t i = 0;
    while (i < name.size()) {
        starts.push_back(i);
        const bool lead = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(name[i]));
        i += lead && i + 1 < name.size() ? 2 : 1;
    }
    return starts;
}

void checkLastComponent(std::string_view name, UINT codePage)
{
    const auto last = displayname::lastComponent(name, codePage);
    FUZZ_CHECK(last.data() + last.size() == name.data() + name.size());
    const std::size_t start = name.size() - last.size();

    std::size_t expected = 0;
    for (const auto at : characterStarts(name, codePage)) {
        const char c = name[at];
        const bool single =
            at + 1 == name.size() || !IsDBCSLeadByteEx(codePage, static_cast<BYTE>(c));
        if (single && (c == '\\' || c == ':'))
            expected = at + 1;
    }
    FUZZ_CHECK(start == expected);
    if (codePage == 65001) {
        const auto sep = name.find_last_of("\\:");
        FUZZ_CHECK(start == (sep == std::string_view::npos ? 0 : sep + 1));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view name(reinterpret_cast<const char *>(data), size);
    for (const UINT codePage : {65001u, 932u, 936u, 949u, 950u})
        checkLastComponent(name, codePage);

    // A whole record of these bytes: its text ends at the first NUL or at MAX_PATH.
    PROCESSENTRY32 entry{};
    std::memcpy(&entry, data, std::min(size, sizeof entry));
    const auto text = displayname::exeFileText(entry);
    FUZZ_CHECK(text.data() == entry.szExeFile && text.size() <= MAX_PATH);
    FUZZ_CHECK(std::memchr(text.data(), '\0', text.size()) == nullptr);
    FUZZ_CHECK(text.size() == MAX_PATH || entry.szExeFile[text.size()] == '\0');
    // A row is one line that reads as what it is: nothing in the shown name breaks it,
    // and no format character (bidirectional overrides, zero-width characters, tags)
    // changes how the rest reads.
    for (const char32_t c : displayname::of(entry).toUcs4()) {
        const auto category = QChar::category(c);
        FUZZ_CHECK(category != QChar::Other_Control && category != QChar::Separator_Line &&
                   category != QChar::Separator_Paragraph && category != QChar::Other_Format);
    }
    return 0;
}
