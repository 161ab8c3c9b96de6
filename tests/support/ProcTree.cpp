/*
 * Builds throwaway /proc trees: stat lines are composed as text and written into a folder made by
 * mkdtemp, which the destructor removes, ignoring errors.
 */
#include "ProcTree.h"

#include <fstream>
#include <sstream>

#include <stdlib.h>

namespace fs = std::filesystem;

std::string statLine(long pid, std::string_view comm, long ppid, unsigned long flags, long priority,
                     long threads, unsigned long long start)
{
    std::ostringstream s;
    // Counting the pid as field 1, priority lands in field 18, threads in 20 and start in 22; pid
    // also fills 5 and 6, process group and session.
    s << pid << " (" << comm << ") S " << ppid << " " << pid << " " << pid << " 0 -1 " << flags
      << " 120 0 0 0 3 5 0 0 " << priority << " 0 " << threads << " 0 " << start
      << " 12345678 345 18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 17 0 0 0 0 0 0 0 0 0 0 0"
         " 0 0 0\n";
    return s.str();
}

void writeFile(const fs::path &path, std::string_view text)
{
    std::ofstream(path, std::ios::binary)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
}

TempTree::TempTree()
{
    // mkdtemp replaces the X's in place; if it fails, mPath stays empty.
    std::string templ = (fs::temp_directory_path() / "zembrot-test-XXXXXX").string();
    if (::mkdtemp(templ.data()))
        mPath = templ;
}

TempTree::~TempTree()
{
    std::error_code ec;
    if (!mPath.empty())
        fs::remove_all(mPath, ec);
}

void TempTree::write(const std::string &relative, std::string_view text) const
{
    const fs::path file = mPath / relative;
    fs::create_directories(file.parent_path());
    writeFile(file, text);
}
