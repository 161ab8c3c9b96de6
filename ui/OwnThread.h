#pragma once
// Work begun on a thread of its own while the caller goes on, where a thread can be had.

#include <future>
#include <system_error>
#include <type_traits>
#include <utility>

namespace zembrot {

// Runs work on a thread of its own; its future, or an empty one (valid() false) when no
// thread can be had, which leaves the work to the caller.
template <class Work> std::future<std::invoke_result_t<std::decay_t<Work>>> onOwnThread(Work &&work)
{
    try {
        return std::async(std::launch::async, std::forward<Work>(work));
    } catch (const std::system_error &) {
        return {};
    }
}

} // namespace zembrot
