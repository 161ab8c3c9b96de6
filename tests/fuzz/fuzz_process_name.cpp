// The name rule and the UTF-8 cut on any bytes: at most MAX_PATH - 1 bytes, a prefix of
// the name the rule picks, no whole UTF-8 sequence split, kernel threads bracketed.

#include "check.h"
#include "procfs.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <string>

namespace {

// The rule written out plainly: the kernel's name, or argv[0]'s last component when
// the kernel's name is its 15-byte cut; kernel threads in brackets.
std::string uncutName(std::string_view comm, std::uint32_t flags, std::string_view cmdline)
{
    if (flags & procfs::PF_KTHREAD)
        return "[" + std::string(comm) + "]";
    if (comm.size() != procfs::kCommCut)
        return std::string(comm);
    std::string_view argv0 = cmdline.substr(0, cmdline.find('\0'));
    if (const auto slash = argv0.rfind('/'); slash != std::string_view::npos)
        argv0.remove_prefix(slash + 1);
    if (argv0.size() > comm.size() && argv0.starts_with(comm))
        return std::string(argv0);
    return std::string(comm);
}

void checkCut(std::string_view text, std::size_t maxBytes)
{
    const auto kept = procfs::cutUtf8(text, maxBytes);
    FUZZ_CHECK(kept.data() == text.data());
    FUZZ_CHECK(kept.size() <= maxBytes);
    if (text.size() <= maxBytes) {
        FUZZ_CHECK(kept.size() == text.size());
        return;
    }
    // Only the sequence standing across the cut is dropped, never more than 3 bytes.
    FUZZ_CHECK(kept.size() + 3 >= maxBytes);
    FUZZ_CHECK(!fuzzcheck::splitsWholeSequence(text, kept.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const auto flags = in.ConsumeIntegral<std::uint32_t>();
    const auto maxBytes = in.ConsumeIntegralInRange<std::size_t>(0, 300);
    // comm is short in practice but a fixture tree can hold anything.
    const std::string comm = in.ConsumeBool() ? in.ConsumeBytesAsString(procfs::kCommCut)
                                              : in.ConsumeRandomLengthString(400);
    const std::string cmdline = in.ConsumeRemainingBytesAsString();

    checkCut(comm, maxBytes);
    checkCut(cmdline, maxBytes);

    const std::string name = procfs::processName(comm, flags, cmdline);
    const std::string whole = uncutName(comm, flags, cmdline);
    FUZZ_CHECK(name.size() <= MAX_PATH - 1);
    FUZZ_CHECK(procfs::nameNeedsCmdline(comm, flags) ||
               name == procfs::processName(comm, flags, {}));
    if (whole.size() <= MAX_PATH - 1) {
        FUZZ_CHECK(name == whole);
        return 0;
    }
    if (flags & procfs::PF_KTHREAD) {
        FUZZ_CHECK(name.size() >= 2 && name.front() == '[' && name.back() == ']');
        const std::string_view inner(name.data(), name.size() - 1);
        FUZZ_CHECK(whole.starts_with(inner));
        FUZZ_CHECK(!fuzzcheck::splitsWholeSequence(whole, inner.size()));
    } else {
        FUZZ_CHECK(whole.starts_with(name));
        FUZZ_CHECK(!fuzzcheck::splitsWholeSequence(whole, name.size()));
    }
    return 0;
}
