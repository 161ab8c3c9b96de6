// A library the planting test lays beside a program under the name of each library the
// program uses: when loaded, it leaves a file <its own path>.loaded beside itself. It
// exports nothing, so a program that imports from it can run no further than its start.
//
// The file names, one a line, the modules whose code was on the stack as it loaded,
// innermost first: who asked for it. A library the program loads has the program (or the
// program's own helper) there; one the program imports as it starts has only the
// system's loader; one a system library loads by name, of its own accord, has that
// library.

#include <string>

#include <windows.h>

namespace {

std::wstring baseName(const wchar_t *path)
{
    std::wstring name(path);
    const auto slash = name.find_last_of(L"\\/");
    return slash == std::wstring::npos ? name : name.substr(slash + 1);
}

std::string callers(HINSTANCE self)
{
    void *frames[62] = {};
    const USHORT count = ::RtlCaptureStackBackTrace(0, 62, frames, nullptr);
    std::string said;
    std::wstring last;
    for (USHORT i = 0; i < count; ++i) {
        HMODULE module = nullptr;
        if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                      GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                  static_cast<LPCWSTR>(frames[i]), &module) ||
            module == self)
            continue;
        wchar_t path[MAX_PATH] = {};
        const DWORD length = ::GetModuleFileNameW(module, path, MAX_PATH);
        if (length == 0 || length >= MAX_PATH)
            continue;
        const std::wstring name = baseName(path);
        if (name == last)
            continue;
        last = name;
        char narrow[MAX_PATH * 3] = {};
        ::WideCharToMultiByte(CP_UTF8, 0, name.c_str(), -1, narrow, sizeof narrow, nullptr,
                              nullptr);
        said += narrow;
        said += '\n';
    }
    return said;
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID)
{
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
    std::wstring path(MAX_PATH, L'\0');
    const DWORD length = ::GetModuleFileNameW(self, path.data(), MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return TRUE;
    path.resize(length);
    path += L".loaded";
    const std::string said = callers(self);
    const HANDLE marker = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (marker != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        ::WriteFile(marker, said.data(), static_cast<DWORD>(said.size()), &written, nullptr);
        ::CloseHandle(marker);
    }
    return TRUE;
}
