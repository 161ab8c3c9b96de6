#include "parallelread.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include <sched.h>

namespace procfs {
namespace {

constexpr std::size_t kBlock = 64;

// The threads a tree of this many entries is read with when the caller leaves it open:
// one per core, one for every kEntriesPerThread entries at most, since starting a
// thread costs about as much as reading a few dozen processes, and kMostThreads at
// most: past that the threads wait on each other in the kernel's locks of the tree
// (on a 15-core machine, 5,000 processes read no faster on 15 threads than on 8, with
// twice the CPU time; a tree of 100,000 on tmpfs read fastest on 6, and on 15 took
// half as long again with three times the CPU time of 8).
unsigned threadsFor(std::size_t entries)
{
    constexpr std::size_t kEntriesPerThread = 256;
    constexpr std::size_t kMostThreads = 8;
    return static_cast<unsigned>(std::min<std::size_t>(
        {cores(), kMostThreads, std::max<std::size_t>(entries / kEntriesPerThread, 1)}));
}

} // namespace

unsigned cores()
{
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return static_cast<unsigned>(std::max(CPU_COUNT(&set), 1));
}

std::vector<ProcessRecord> readProcessesParallel(const std::string &root, unsigned threads)
{
    const TreeEntries tree(root);
    const std::vector<int> &pids = tree.pids();
    // Each entry has its own slot, so no thread waits for another while it reads.
    std::vector<ProcessRecord> slots(pids.size());
    std::atomic<std::size_t> next{0};
    const std::size_t blocks = (pids.size() + kBlock - 1) / kBlock;
    const std::size_t count = std::min<std::size_t>(threads ? threads : threadsFor(pids.size()),
                                                    std::max<std::size_t>(blocks, 1));
    // A failure on a helper (exhausted memory) reaches the caller, as it would have
    // on one thread, once every helper has stopped.
    std::mutex failedMutex;
    std::exception_ptr failed;
    const auto read = [&] {
        try {
            // Threads take the next block of entries as they finish one, so a thread the
            // machine slows down does less of the work.
            for (;;) {
                const std::size_t begin = next.fetch_add(kBlock, std::memory_order_relaxed);
                if (begin >= pids.size())
                    return;
                readBlock(tree.rootFd(), pids.data() + begin, std::min(kBlock, pids.size() - begin),
                          slots.data() + begin);
            }
        } catch (...) {
            next = pids.size(); // the others stop at their next block
            std::lock_guard lock(failedMutex);
            if (!failed)
                failed = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    for (std::size_t i = 1; i < count; ++i) {
        try {
            helpers.emplace_back(read);
        } catch (const std::system_error &) {
            break; // no thread to be had: the others read its share
        }
    }
    read();
    for (auto &helper : helpers)
        helper.join();
    if (failed)
        std::rethrow_exception(failed);
    return keepRead(std::move(slots));
}

} // namespace procfs
