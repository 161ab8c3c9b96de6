#include "openbatch.h"

#include <cerrno>
#include <new>

#include <fcntl.h>
#include <liburing.h>
#include <linux/openat2.h>
#include <unistd.h>

namespace procfs {

struct OpenBatch::Ring {
    io_uring ring;
};

namespace {

// ThreadSanitizer sees a descriptor's number come back from open() without seeing the
// ring close it before, and takes that for a race; its builds close the plain way.
#if defined(__SANITIZE_THREAD__)
constexpr bool kRingCloses = false;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kRingCloses = false;
#else
constexpr bool kRingCloses = true;
#endif
#else
constexpr bool kRingCloses = true;
#endif

enum class Reaped {
    Whole,   // every request queued was done and handed to done()
    Dropped, // some never reached the kernel; every one that did was handed to done()
    InDoubt, // the wait failed: requests may still be in flight
};

// Submits what is queued and takes one completion for each request submitted, handing
// each to done(user data, result). Unless Whole, the ring is not to be used again.
template <typename Done> Reaped submitAndReap(io_uring &ring, unsigned queued, Done done)
{
    const int submitted = io_uring_submit(&ring);
    if (submitted < 0)
        return Reaped::Dropped;
    for (int seen = 0; seen < submitted;) {
        io_uring_cqe *cqe = nullptr;
        const int rc = io_uring_wait_cqe(&ring, &cqe);
        if (rc == -EINTR || rc == -EAGAIN)
            continue;
        if (rc < 0)
            return Reaped::InDoubt;
        done(io_uring_cqe_get_data64(cqe), cqe->res);
        io_uring_cqe_seen(&ring, cqe);
        ++seen;
    }
    return static_cast<unsigned>(submitted) == queued ? Reaped::Whole : Reaped::Dropped;
}

} // namespace

OpenBatch::OpenBatch()
{
    for (int &fd : mFds)
        fd = kOpenItYourself;
    auto *ring = new (std::nothrow) Ring;
    if (!ring)
        return;
    // SUBMIT_ALL: a request the kernel refuses completes with its error and the rest of
    // the batch still goes, so nothing is left behind in the queue.
    io_uring_params params{};
    params.flags = IORING_SETUP_SUBMIT_ALL;
    if (io_uring_queue_init_params(kFiles, &ring->ring, &params) < 0) {
        delete ring;
        return;
    }
    mRing = ring;
}

OpenBatch::~OpenBatch()
{
    close();
    dropRing();
}

void OpenBatch::dropRing()
{
    if (!mRing)
        return;
    io_uring_queue_exit(&mRing->ring);
    delete mRing;
    mRing = nullptr;
}

void OpenBatch::open(int dirFd, const char *const *names, std::size_t count)
{
    close();
    if (!mRing || count > kFiles)
        return;
    io_uring &ring = mRing->ring;
    // RESOLVE_CACHED: a path the kernel would have to look up afresh fails with EAGAIN
    // instead of going to a kernel worker; the caller opens that one itself.
    open_how how{};
    how.flags = O_RDONLY | O_CLOEXEC;
    how.resolve = RESOLVE_CACHED;
    unsigned queued = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!names[i])
            continue;
        io_uring_sqe *sqe = io_uring_get_sqe(&ring);
        if (!sqe)
            break; // the queue holds kFiles: cannot happen
        io_uring_prep_openat2(sqe, dirFd, names[i], &how);
        io_uring_sqe_set_data64(sqe, i);
        ++queued;
    }
    if (queued == 0)
        return;
    const Reaped reaped = submitAndReap(ring, queued, [this](std::uint64_t i, int res) {
        if (i >= kFiles)
            return;
        if (res >= 0)
            mFds[i] = res;
        else if (res == -ENOENT || res == -ESRCH)
            mFds[i] = kGone;
    });
    if (reaped != Reaped::Whole) {
        // What did open stays open and is closed by close(); the ring is not used again.
        dropRing();
    }
}

void OpenBatch::close()
{
    unsigned queued = 0;
    if (mRing && kRingCloses) {
        for (int &fd : mFds) {
            if (fd < 0)
                continue;
            io_uring_sqe *sqe = io_uring_get_sqe(&mRing->ring);
            if (!sqe)
                break;
            io_uring_prep_close(sqe, fd);
            io_uring_sqe_set_data64(sqe, static_cast<std::uint64_t>(&fd - mFds));
            ++queued;
        }
    }
    if (queued > 0) {
        const Reaped reaped = submitAndReap(mRing->ring, queued, [this](std::uint64_t i, int) {
            // Closed whatever the result: a close that fails has released the
            // descriptor all the same.
            if (i < kFiles)
                mFds[i] = kOpenItYourself;
        });
        if (reaped == Reaped::InDoubt) {
            // A close may still be done by the ring: closing the number here as well
            // could close another thread's new descriptor. Better left open.
            for (int &fd : mFds)
                fd = kOpenItYourself;
        }
        if (reaped != Reaped::Whole)
            dropRing();
    }
    // What the ring did not close (no ring, or it failed) is closed here.
    for (int &fd : mFds) {
        if (fd >= 0)
            ::close(fd);
        fd = kOpenItYourself;
    }
}

} // namespace procfs
