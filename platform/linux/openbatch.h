#pragma once
// Opens many small files under one directory in one system call, and closes them in
// another, through io_uring. Reading thousands of /proc stat files one by one costs an
// open, a read and a close each, and on a virtual machine the cost of a call, not the
// kernel's work, is most of that; batching the opens and closes leaves one call a file.
// (The reads stay plain calls: the kernel would hand reads of /proc files to worker
// threads of its own, which cost more than they save and show in the thread count.)
//
// A file is opened this way only when its path is in the kernel's cache already, so no
// open waits on a disk or a kernel worker; any other file is left to the caller to open
// the ordinary way. Where the kernel offers no io_uring (too old, or refused by a
// sandbox) a batch opens nothing and the caller opens every file itself.

#include <cstddef>

namespace procfs {

class OpenBatch {
public:
    static constexpr std::size_t kFiles = 64; // files in one batch at most
    static constexpr int kGone = -2;          // the file does not exist
    static constexpr int kOpenItYourself = -1;

    OpenBatch();
    ~OpenBatch(); // closes what the last open() gave
    OpenBatch(const OpenBatch &) = delete;
    OpenBatch &operator=(const OpenBatch &) = delete;

    // Whether batches can be opened; false where the kernel refused the ring.
    bool usable() const { return mRing != nullptr; }

    // Opens names[i] (relative to dirFd, read-only, close-on-exec; nullptr skips it) for
    // i < count <= kFiles, after closing what the last call gave. Afterwards fd(i) is
    // the descriptor, kGone, or kOpenItYourself.
    void open(int dirFd, const char *const *names, std::size_t count);
    int fd(std::size_t i) const { return mFds[i]; }

    // Closes every descriptor the last open() gave.
    void close();

private:
    struct Ring;
    // Tears the ring down; the batch opens nothing more.
    void dropRing();
    Ring *mRing = nullptr;
    int mFds[kFiles];
};

} // namespace procfs
