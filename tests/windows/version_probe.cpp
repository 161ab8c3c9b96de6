// A program that uses a library that is no KnownDLL (version.dll) after the start's
// restriction of the library search, as zembrot.exe does. Built twice: importing it as
// Windows starts the program, which loads a version.dll lying beside the program, and
// delay-loaded (cmake/DelayLoad.cmake), which loads the system's. Ends with 0 when the
// library's function answered.

#include "platform/winapi.h"

#include <string>

#include <windows.h>

int main()
{
    platform::restrictLibrarySearch();
    std::wstring kernel32(MAX_PATH, L'\0');
    kernel32.resize(::GetSystemDirectoryW(kernel32.data(), MAX_PATH));
    kernel32 += L"\\kernel32.dll";
    DWORD handle = 0;
    return ::GetFileVersionInfoSizeW(kernel32.c_str(), &handle) > 0 ? 0 : 1;
}
