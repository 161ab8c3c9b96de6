// parseStat on any bytes: never reads outside its text, and what it accepts has the
// name between the first '(' and the last ')'.

#include "check.h"
#include "procfs.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const auto fields = procfs::parseStat(text);
    if (!fields)
        return 0;
    const auto open = text.find('(');
    const auto close = text.rfind(')');
    FUZZ_CHECK(open != std::string_view::npos && close != std::string_view::npos);
    FUZZ_CHECK(fields->comm.data() == text.data() + open + 1);
    FUZZ_CHECK(fields->comm.size() == close - open - 1);

    // The record made from it is whole and NUL-terminated, whatever the numbers were.
    const auto name = procfs::processName(fields->comm, fields->flags, {});
    const auto entry = procfs::makeRecord(*fields, name).entry();
    FUZZ_CHECK(entry.dwSize == sizeof(PROCESSENTRY32));
    FUZZ_CHECK(std::memchr(entry.szExeFile, '\0', MAX_PATH) != nullptr);
    return 0;
}
