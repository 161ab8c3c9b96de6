#pragma once
// What the fuzz targets hold the code to. A broken invariant aborts, which libFuzzer
// reports as a finding with the input that caused it.

#include <cstdio>
#include <cstdlib>
#include <string_view>

#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #cond);      \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

namespace fuzzcheck {

// The length a UTF-8 lead byte announces; 0 for a continuation or invalid byte.
inline std::size_t sequenceLength(unsigned char b)
{
    if (b < 0x80)
        return 1;
    if (b >= 0xC2 && b <= 0xDF)
        return 2;
    if (b >= 0xE0 && b <= 0xEF)
        return 3;
    if (b >= 0xF0 && b <= 0xF4)
        return 4;
    return 0;
}

// Whether a cut of text at byte cut falls inside a UTF-8 sequence that was whole in
// text: a lead byte before the cut followed by all its continuation bytes, the last of
// them at or after the cut.
inline bool splitsWholeSequence(std::string_view text, std::size_t cut)
{
    for (std::size_t back = 1; back <= 3 && back <= cut; ++back) {
        const std::size_t start = cut - back;
        const std::size_t len = sequenceLength(static_cast<unsigned char>(text[start]));
        if (len <= back || start + len > text.size())
            continue;
        bool whole = true;
        for (std::size_t i = start + 1; i < start + len; ++i)
            whole &= (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
        if (whole)
            return true;
    }
    return false;
}

} // namespace fuzzcheck
