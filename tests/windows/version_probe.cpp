// A program that uses a library that is no KnownDLL (version.dll) after the start's
// restriction of the library search, as zembrot.exe does. Built twice: importing it as
// Windows starts the program, which loads a version.dll lying beside the program, and
// delay-loaded (cmake/DelayLoad.cmake), which loads the system's. Ends with 0 when the
// library's functions answered. One is called as its header declares it, the other
// only through its import slot, as callers of a function declared dllimport do (most of
// the system's headers declare them so): in a delay-loaded program that slot first
// leads to the function's loading thunk, which nothing else names and the link must
// still keep.

#include "platform/winapi.h"

#include <string>
#include <vector>

#include <windows.h>

#if defined(__i386__)
extern "C" decltype(&::GetFileVersionInfoSizeW)
    versionSizeSlot asm("__imp__GetFileVersionInfoSizeW@8");
#else
extern "C" decltype(&::GetFileVersionInfoSizeW)
    versionSizeSlot asm("__imp_GetFileVersionInfoSizeW");
#endif

int main()
{
    platform::restrictLibrarySearch();
    std::wstring kernel32(MAX_PATH, L'\0');
    kernel32.resize(::GetSystemDirectoryW(kernel32.data(), MAX_PATH));
    kernel32 += L"\\kernel32.dll";
    DWORD handle = 0;
    const DWORD size = versionSizeSlot(kernel32.c_str(), &handle);
    std::vector<char> block(size);
    return size > 0 && ::GetFileVersionInfoW(kernel32.c_str(), 0, size, block.data()) ? 0 : 1;
}
