/*
 * Writes numbered process folders under a fresh temporary root, and looks up switches in the
 * ToolHelp module at run time so that it can read them. The constructor reports failure only
 * through its state: an empty root or a size below the one asked for, so callers check both before
 * using the tree. The two setters share one symbol lookup and do not depend on a SyntheticProc
 * object.
 */
#include "SyntheticProc.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 16> kNames = {
    "bash",        "systemd",
    "sshd",        "python3",
    "Web Content", "gnome-shell",
    "node",        "postgres",
    "chrome",      "Xorg",
    "pipewire",    "dbus-daemon",
    "cron",        "kworker/3:1-events",
    "rcu_gp",      "containerd-shim",
};
constexpr std::uint32_t kKernelThread = 0x00200000;

bool writeFile(const std::string &path, std::string_view text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // A short write counts as failure too, so a truncated stat file never passes for a whole one.
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

} // namespace

SyntheticProc::SyntheticProc(std::size_t processes)
{
    const char *base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string dir = std::string(base) + "/zembrot-synthetic-XXXXXX";
    // mkdtemp replaces the X's in place; on failure mRoot stays empty and the destructor has
    // nothing to remove.
    if (!::mkdtemp(dir.data()))
        return;
    // Set before any process is written, so a tree abandoned halfway is still removed.
    mRoot = dir;
    char stat[512];
    std::string path;
    for (std::size_t i = 0; i < processes; ++i) {
        const unsigned long pid = 100 + i * 3;
        const std::string_view name = kNames[i % kNames.size()];
        const bool kernel = name.find('/') != std::string_view::npos || name == "rcu_gp";
        const bool cut = i % 8 == 7;
        char comm[32];
        if (cut)
            std::snprintf(comm, sizeof comm, "zbsynth-long%03lu", i % 1000); // 15 bytes
        else
            std::snprintf(comm, sizeof comm, "%.*s", static_cast<int>(name.size()), name.data());
        // For i = 7: pid 121, parent 60, one thread, start time 1007. The parent is always below
        // the pid, so parent links cannot form a loop, though it may name no process in the tree.
        const int n = std::snprintf(
            stat, sizeof stat,
            "%lu (%s) S %lu %lu %lu 0 -1 %u 120 0 0 0 3 5 0 0 20 0 %lu 0 %lu 12345678 345 "
            "18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 17 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n",
            pid, comm, pid / 2, pid, pid, kernel && !cut ? kKernelThread : 0x00400100u, 1 + i % 7,
            1000 + i);
        path = mRoot + "/" + std::to_string(pid);
        if (::mkdir(path.c_str(), 0755) != 0 ||
            !writeFile(path + "/stat", std::string_view(stat, static_cast<std::size_t>(n))))
            return;
        if (cut) {
            char cmdline[64];
            const int c = std::snprintf(cmdline, sizeof cmdline, "/usr/bin/%s-daemon", comm);
            // The extra byte is the terminating NUL, which ends each argument in a real cmdline.
            if (!writeFile(path + "/cmdline",
                           std::string_view(cmdline, static_cast<std::size_t>(c) + 1)))
                return;
        }
        // Reached only once all of a process's files are written.
        ++mSize;
    }
}

SyntheticProc::~SyntheticProc()
{
    if (mRoot.empty())
        return;
    std::error_code ignored;
    fs::remove_all(mRoot, ignored);
}

namespace {

// An entry point of the ToolHelp module beside this program; nullptr when missing.
void *moduleEntry(const char *name)
{
    char exe[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return nullptr;
    // readlink adds no terminator, so the length comes from its result.
    std::string module(exe, static_cast<std::size_t>(n));
    module = module.substr(0, module.rfind('/')) + "/libzembrot-toolhelp.so";
    // The same file the program's binder opens, so the same loaded module.
    void *handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    // The handle is never closed, which keeps the returned address valid.
    return handle ? ::dlsym(handle, name) : nullptr;
}

} // namespace

bool setModuleRoot(const std::string &root)
{
    const auto setRoot =
        reinterpret_cast<void (*)(const char *)>(moduleEntry("ZembrotToolHelpSetRoot"));
    if (!setRoot)
        return false;
    setRoot(root.c_str());
    return true;
}

bool setModuleDevices(bool severalCores)
{
    const auto set = reinterpret_cast<void (*)(int)>(moduleEntry("ZembrotToolHelpSetDevices"));
    if (!set)
        return false;
    set(severalCores);
    return true;
}
