#include "readahead.h"

#include "parallelread.h"

#include <algorithm>
#include <exception>
#include <future>
#include <memory>
#include <mutex>

namespace prefetch {
namespace {

struct Pending {
    std::mutex mutex;
    std::string root; // the tree it reads: a snapshot of another tree reads afresh
    std::uint64_t takenAt = 0;
    bool helped = false; // whether the snapshot reads along
    std::future<std::shared_ptr<procfs::TreeRead>> listed; // once the entries are listed
    std::future<void> read;                                // once its threads are done
};

Pending &pending()
{
    static Pending p;
    return p;
}

} // namespace

void begin(const std::string &root, std::uint64_t takenAt, procfs::Devices devices)
{
    Pending &p = pending();
    std::lock_guard lock(p.mutex);
    if (p.read.valid())
        return;
    try {
        p.root = root;
        // Identities are judged against the moment the read began, not when it is taken.
        p.takenAt = takenAt;
        p.helped = devices.severalCores;
        std::promise<std::shared_ptr<procfs::TreeRead>> listed;
        auto listedFuture = listed.get_future();
        // The caller goes on starting up meanwhile: the read leaves it a core until the
        // first snapshot, which reads along.
        const unsigned threads = devices.severalCores ? std::max(procfs::cores(), 2u) - 1 : 1;
        p.read = std::async(std::launch::async, [root, threads,
                                                 listed = std::move(listed)]() mutable {
            std::shared_ptr<procfs::TreeRead> tree;
            try {
                tree = std::make_shared<procfs::TreeRead>(root);
            } catch (...) {
                listed.set_exception(std::current_exception());
                return;
            }
            listed.set_value(tree);
            tree->readWith(threads);
        });
        p.listed = std::move(listedFuture);
    } catch (const std::exception &) {
        // No thread to be had (or no memory for one): the snapshot reads for itself.
        p.read = {};
    }
}

void await()
{
    Pending &p = pending();
    // Held while waiting: the read takes no lock of its own, and a snapshot asked for
    // meanwhile would only wait for the same read.
    std::lock_guard lock(p.mutex);
    if (p.read.valid())
        p.read.wait();
}

std::optional<Taken> take(const std::string &root)
{
    Pending &p = pending();
    std::future<std::shared_ptr<procfs::TreeRead>> listed;
    std::future<void> read;
    std::uint64_t takenAt = 0;
    bool helped = false;
    {
        std::lock_guard lock(p.mutex);
        if (!p.read.valid())
            return std::nullopt;
        listed = std::move(p.listed);
        read = std::move(p.read);
        takenAt = p.takenAt;
        helped = p.helped;
        if (p.root != root)
            return std::nullopt; // its thread is joined on the way out, its records dropped
    }
    const std::shared_ptr<procfs::TreeRead> tree = listed.get();
    if (helped)
        tree->readShare();
    read.get();
    return Taken{tree->take(), takenAt};
}

} // namespace prefetch
