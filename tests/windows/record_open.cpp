// Stands in for the program a document type opens with (the window's shell tests):
// writes the document it was given, the first argument of its command line, in UTF-8,
// to opened.txt beside it, and ends.
#include <string>

#include <windows.h>

#include <shellapi.h>

int main()
{
    int count = 0;
    LPWSTR *arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!arguments || count < 2)
        return 2;
    const std::wstring document = arguments[1];
    ::LocalFree(arguments);

    std::wstring self(32768, L'\0');
    self.resize(::GetModuleFileNameW(nullptr, self.data(), DWORD(self.size())));
    const std::wstring folder = self.substr(0, self.find_last_of(L'\\') + 1);
    const std::wstring part = folder + L"opened.part", record = folder + L"opened.txt";

    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, document.c_str(), int(document.size()),
                                            nullptr, 0, nullptr, nullptr);
    std::string text(bytes, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, document.c_str(), int(document.size()), text.data(), bytes,
                          nullptr, nullptr);
    // Written whole, then put in place, so that a reader never finds half of it.
    const HANDLE file = ::CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 3;
    DWORD written = 0;
    const BOOL wrote = ::WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    ::CloseHandle(file);
    if (!wrote || written != text.size())
        return 4;
    return ::MoveFileExW(part.c_str(), record.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 5;
}
