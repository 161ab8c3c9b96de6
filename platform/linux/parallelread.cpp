#include "parallelread.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include <dirent.h>
#include <sched.h>

namespace procfs {
namespace {

constexpr std::size_t kBlock = 64;

// A thread for every kEntriesPerThread entries listed, since starting a thread costs
// about as much as reading a few dozen processes, and kMostThreads at most: past that
// the threads wait on each other in the kernel's locks of the tree (on a 15-core
// machine, 5,000 processes read no faster on 15 threads than on 8, with twice the CPU
// time; a tree of 100,000 on tmpfs read fastest on 6, and on 15 took half as long again
// with three times the CPU time of 8).
constexpr std::size_t kEntriesPerThread = 256;
constexpr unsigned kMostThreads = 8;

// A block of entries in directory order, and the records read of them.
struct Block {
    int pids[kBlock];
    std::size_t count = 0;
    ProcessRecord slots[kBlock];
};

// The blocks listed and not yet taken by a reader. The lister adds each block as it
// fills, so the readers read while the directory is still being listed.
class Listed {
public:
    void add(Block *block)
    {
        {
            std::lock_guard lock(mMutex);
            mWaiting.push_back(block);
        }
        mChanged.notify_one();
    }

    // Nothing more is listed.
    void close()
    {
        {
            std::lock_guard lock(mMutex);
            mClosed = true;
        }
        mChanged.notify_all();
    }

    // The first failure stops every reader at its next block; it reaches the caller once
    // all have stopped.
    void fail(std::exception_ptr failure)
    {
        {
            std::lock_guard lock(mMutex);
            if (!mFailure)
                mFailure = std::move(failure);
            mClosed = true;
        }
        mChanged.notify_all();
    }

    // The next block to read; nullptr once the listing is closed and every block taken,
    // or after a failure.
    Block *take()
    {
        std::unique_lock lock(mMutex);
        mChanged.wait(lock, [this] { return !mWaiting.empty() || mClosed; });
        if (mWaiting.empty() || mFailure)
            return nullptr;
        Block *block = mWaiting.front();
        mWaiting.pop_front();
        return block;
    }

    void rethrowFailure()
    {
        std::lock_guard lock(mMutex);
        if (mFailure)
            std::rethrow_exception(mFailure);
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::deque<Block *> mWaiting;
    bool mClosed = false;
    std::exception_ptr mFailure;
};

struct Directory {
    DIR *dir;
    ~Directory() { ::closedir(dir); }
};

// The threads reading the listed blocks: the caller, once it has listed them all, and
// helpers started as the listing grows. Every failure is handed to listed, so no helper
// is left unjoined.
class Readers {
public:
    Readers(int rootFd, unsigned threads, Listed &listed)
        : mRootFd(rootFd), mAsked(threads),
          mMost(threads ? threads : std::min(cores(), kMostThreads)), mListed(listed)
    {
    }

    // Reads blocks until none is left.
    void read()
    {
        try {
            while (Block *block = mListed.take())
                readBlock(mRootFd, block->pids, block->count, block->slots);
        } catch (...) {
            mListed.fail(std::current_exception());
        }
    }

    // A helper for each further share of the entries listed so far, the caller being the
    // first reader once it has listed them (with a number of threads given, one for each
    // block listed, up to that number).
    void growTo(std::size_t entries, std::size_t blocks)
    {
        const std::size_t wanted = mAsked
                                       ? std::min<std::size_t>(blocks, mAsked - 1)
                                       : std::max<std::size_t>(entries / kEntriesPerThread, 1) - 1;
        while (mHelpers.size() < wanted && mHelpers.size() + 1 < mMost) {
            try {
                mHelpers.emplace_back([this] { read(); });
            } catch (const std::system_error &) {
                return; // no thread to be had: the others read its share
            }
        }
    }

    // The caller's share, then the helpers' end.
    void finish()
    {
        read();
        for (auto &helper : mHelpers)
            helper.join();
        mHelpers.clear();
    }

private:
    int mRootFd;
    unsigned mAsked;
    unsigned mMost;
    Listed &mListed;
    std::vector<std::thread> mHelpers;
};

// Lists the directory's process entries in blocks, handing each to listed as it fills.
std::vector<std::unique_ptr<Block>> listInBlocks(DIR *dir, Listed &listed, Readers &readers)
{
    std::vector<std::unique_ptr<Block>> blocks;
    try {
        std::size_t entries = 0;
        auto block = std::make_unique<Block>();
        while (const dirent *de = ::readdir(dir)) {
            const auto pid = entryPid(de->d_name);
            if (!pid)
                continue;
            block->pids[block->count++] = *pid;
            ++entries;
            if (block->count == kBlock) {
                blocks.push_back(std::move(block));
                listed.add(blocks.back().get());
                block = std::make_unique<Block>();
                readers.growTo(entries, blocks.size());
            }
        }
        if (block->count > 0) {
            blocks.push_back(std::move(block));
            listed.add(blocks.back().get());
        }
        listed.close();
    } catch (...) {
        listed.fail(std::current_exception());
    }
    return blocks;
}

// The records read, in directory order.
std::vector<ProcessRecord> recordsOf(const std::vector<std::unique_ptr<Block>> &blocks)
{
    std::vector<ProcessRecord> records;
    records.reserve(blocks.size() * kBlock);
    for (const auto &block : blocks) {
        for (std::size_t k = 0; k < block->count; ++k) {
            if (block->slots[k].processId != 0)
                records.push_back(std::move(block->slots[k]));
        }
    }
    return records;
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
    DIR *dir = ::opendir(root.c_str());
    if (!dir)
        return {};
    const Directory closer{dir};
    Listed listed;
    Readers readers(::dirfd(dir), threads, listed);
    const auto blocks = listInBlocks(dir, listed, readers);
    readers.finish();
    listed.rethrowFailure();
    return recordsOf(blocks);
}

} // namespace procfs
