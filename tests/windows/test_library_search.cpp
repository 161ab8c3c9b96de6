// Where the process loads a library named without a folder from, once the start has
// restricted it: the system's folder, never the program's own, where a download may lie
// beside a library of a system library's name.

#include "platform/winapi.h"

#include <gtest/gtest.h>

#include <string>

#include <windows.h>

namespace {

std::string besideThisProgram(const char *name)
{
    char self[MAX_PATH]{};
    const DWORD length = ::GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string path(self, length);
    return path.substr(0, path.find_last_of("\\/") + 1) + name;
}

TEST(LibrarySearch, ANameLoadsFromTheSystemFolderOnly)
{
    constexpr const char *kPlanted = "zembrot-planted.dll";
    const std::string beside = besideThisProgram(kPlanted);
    ASSERT_NE(::GetFileAttributesA(beside.c_str()), INVALID_FILE_ATTRIBUTES) << beside;

    // Unrestricted, the program's folder comes first: the library beside it loads.
    HMODULE found = ::LoadLibraryA(kPlanted);
    ASSERT_NE(found, nullptr) << "the library beside the test was not loadable";
    ASSERT_TRUE(::FreeLibrary(found));

    ASSERT_TRUE(platform::restrictLibrarySearch());
    EXPECT_EQ(::LoadLibraryA(kPlanted), nullptr) << "loaded from the program's folder";
    // A system library still loads by its name, and the planted one by its full path.
    HMODULE system = ::LoadLibraryA("version.dll");
    EXPECT_NE(system, nullptr);
    HMODULE byPath = ::LoadLibraryA(beside.c_str());
    EXPECT_NE(byPath, nullptr);
    if (system)
        ::FreeLibrary(system);
    if (byPath)
        ::FreeLibrary(byPath);
}

} // namespace
