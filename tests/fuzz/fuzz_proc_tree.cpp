// The whole reader on a fixture tree made of fuzzed files. The input is up to two
// processes, each three parts: the directory's name, its stat and its cmdline, the
// parts separated by the bytes FF FF. Every record read must be one of the processes
// written, under the number its directory carries, and whole.

#include "check.h"
#include "devices.h"
#include "procfs.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The tree's root: ZEMBROT_FUZZ_TREE (an empty directory the caller removes), else a
// new one in memory where there is such a place, since a disk's journal slows every run.
const std::string &root()
{
    static const std::string dir = [] {
        if (const char *given = std::getenv("ZEMBROT_FUZZ_TREE"); given && *given)
            return std::string(given);
        for (const char *base : {"/dev/shm", "/tmp"}) {
            std::string templ = std::string(base) + "/zembrot-fuzz-tree-XXXXXX";
            if (::mkdtemp(templ.data()))
                return templ;
        }
        std::abort();
    }();
    return dir;
}

std::vector<std::string_view> split(std::string_view input)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const auto sep = input.find("\xff\xff");
        parts.push_back(input.substr(0, sep));
        if (sep == std::string_view::npos)
            return parts;
        input.remove_prefix(sep + 2);
    }
}

void writeFile(const std::string &path, std::string_view text)
{
    std::ofstream(path, std::ios::binary)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The number a directory name stands for when it is written as the kernel writes pids.
std::optional<long> pidOf(const std::string &name)
{
    if (name.empty() || name.size() > 10 || name[0] < '1' || name[0] > '9')
        return std::nullopt;
    long value = 0;
    for (const char c : name) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value <= 0x7FFFFFFF ? std::optional<long>(value) : std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto parts = split(std::string_view(reinterpret_cast<const char *>(data), size));
    std::vector<std::string> dirs;
    std::vector<long> pids;
    for (std::size_t p = 0; p + 1 < parts.size() && dirs.size() < 2; p += 3) {
        std::string name(parts[p]);
        if (name.empty() || name.size() > 64 || name == "." || name == ".." ||
            name.find_first_of(std::string_view("/\0", 2)) != std::string::npos)
            continue;
        const std::string dir = root() + "/" + name;
        if (::mkdir(dir.c_str(), 0700) != 0)
            continue; // the same name twice
        dirs.push_back(dir);
        writeFile(dir + "/stat", parts[p + 1]);
        if (p + 2 < parts.size())
            writeFile(dir + "/cmdline", parts[p + 2]);
        if (const auto pid = pidOf(name))
            pids.push_back(*pid);
    }

    const auto records = procfs::readProcesses(root());
    FUZZ_CHECK(records.size() <= pids.size());
    std::vector<DWORD> seen;
    for (const auto &r : records) {
        const PROCESSENTRY32 e = r.entry();
        FUZZ_CHECK(e.dwSize == sizeof(PROCESSENTRY32));
        FUZZ_CHECK(e.cntUsage == 0 && e.th32DefaultHeapID == 0 && e.th32ModuleID == 0);
        FUZZ_CHECK(std::find(pids.begin(), pids.end(), static_cast<long>(e.th32ProcessID)) !=
                   pids.end());
        FUZZ_CHECK(std::find(seen.begin(), seen.end(), e.th32ProcessID) == seen.end());
        seen.push_back(e.th32ProcessID);
        FUZZ_CHECK(std::memchr(e.szExeFile, '\0', MAX_PATH) != nullptr);
    }
    // The read on several cores gives the plain read's records.
    const auto plain = procfs::readProcessesPlain(root());
    FUZZ_CHECK(plain.size() == records.size());
    for (std::size_t i = 0; i < plain.size() && i < records.size(); ++i) {
        const PROCESSENTRY32 a = plain[i].entry();
        const PROCESSENTRY32 b = records[i].entry();
        FUZZ_CHECK(std::memcmp(&a, &b, sizeof a) == 0 &&
                   plain[i].startTime == records[i].startTime);
    }

    for (const auto &dir : dirs) {
        ::unlink((dir + "/stat").c_str());
        ::unlink((dir + "/cmdline").c_str());
        ::rmdir(dir.c_str());
    }
    return 0;
}
