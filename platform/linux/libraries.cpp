#include "libraries.h"

#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The directory of the running program, from the kernel, never the current directory.
std::string programDirectory()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    std::string exe(path, static_cast<std::size_t>(n));
    return exe.substr(0, exe.rfind('/'));
}

// Loads the library at path if it is a file only root or the user who runs the program
// can have written. Anyone else's file beside a copy of the program (in /tmp, say) would
// otherwise run as this user. The file is opened once and loaded through its
// descriptor, so the file checked is the file loaded.
void *loadTrusted(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        (st.st_uid != 0 && st.st_uid != ::getuid()) || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        ::close(fd);
        return nullptr;
    }
    void *library =
        ::dlopen(("/proc/self/fd/" + std::to_string(fd)).c_str(), RTLD_NOW | RTLD_LOCAL);
    // A loaded library keeps its descriptor: the loader knows it by that name, and would
    // take a later library given the same number for this one. That holds too when the
    // loader had the file already under another name and hands that back.
    if (!library)
        ::close(fd);
    return library;
}

} // namespace

namespace platform {

void *openProgramLibrary(const std::string &name)
{
    // A bare name is never handed to dlopen, which would search LD_LIBRARY_PATH.
    if (name.find('/') != std::string::npos)
        return loadTrusted(name);
    const std::string dir = programDirectory();
    if (dir.empty())
        return nullptr;
    for (const char *sub : {"/", "/../lib/zembrot/"}) {
        if (void *library = loadTrusted(dir + sub + name))
            return library;
    }
    return nullptr;
}

} // namespace platform
