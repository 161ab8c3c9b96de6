// The whole-program test's child and its witness:
//
//   zembrot-watch-child.exe SLEEPER REPORT [SECONDS]
//
// copies SLEEPER (zembrot-sleeper.exe) into a folder of its own under a name of letters
// that no other process's name begins with, starts the copy, and writes
// "started <pid> <name>" to REPORT. It holds the child's handle, so the identifier names that child
// for as long as the watcher runs, and waits up to SECONDS (120) for it to end; then it adds "ended
// <exit code>". A child still running then is ended with exit code 99 and the report says "timed
// out" first. Exits 0 only when the child ended with exit code 0, as TerminateProcess(handle, 0)
// ends it; the sleeper ends by itself with 3.
#include <windows.h>

#include <shellapi.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <set>
#include <string>
#include <string_view>

namespace {

constexpr UINT kTimedOutCode = 99;
constexpr DWORD kDefaultSeconds = 120;
constexpr DWORD kEndingMs = 10000; // for the child this watcher ends itself

// Exit statuses of the watcher itself.
constexpr int kChildEndedWell = 0;
constexpr int kChildEndedOtherwise = 1;
constexpr int kCannotWatch = 2;

// The report is replaced whole, so a reader polling it never sees half a line.
bool writeReport(const std::wstring &path, const std::string &text)
{
    const std::wstring partial = path + L".partial";
    const HANDLE file = ::CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool wrote =
        ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
        written == text.size();
    ::CloseHandle(file);
    return wrote && ::MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

// The first letters of the names of programs that may start at any time: Wine's own
// (conhost, explorer, plugplay, rpcss, services, start, svchost, winedevice) and the
// program under test, zembrot.
constexpr std::wstring_view kAlwaysTaken = L"cepsrwz";

// The first letters of the running processes' names, in lower case, and kAlwaysTaken.
std::set<wchar_t> firstLettersInUse()
{
    std::set<wchar_t> letters(kAlwaysTaken.begin(), kAlwaysTaken.end());
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return letters;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more;
         more = ::Process32NextW(snapshot, &entry))
        letters.insert(static_cast<wchar_t>(std::towlower(entry.szExeFile[0])));
    ::CloseHandle(snapshot);
    return letters;
}

// Twelve letters and ".exe", every letter one that no process's name begins with, the
// first the latest of them in the alphabet; empty when fewer than two are free. The list
// selects a row by the typed start of its name, and starts its search again with the
// next key when keys come more than a moment apart (as on a busy machine): whichever
// key a search starts with, typing this name can reach the child's row and no other.
std::wstring childName()
{
    const std::set<wchar_t> taken = firstLettersInUse();
    std::wstring free;
    for (wchar_t letter = L'z'; letter >= L'a'; --letter) {
        if (!taken.count(letter))
            free += letter;
    }
    if (free.size() < 2)
        return {};
    LARGE_INTEGER now{};
    ::QueryPerformanceCounter(&now);
    unsigned long long state = now.QuadPart ^ (0x9E3779B97F4A7C15ULL * ::GetCurrentProcessId());
    std::wstring name(1, free.front());
    while (name.size() < 12) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        name += free[state % free.size()];
    }
    return name + L".exe";
}

std::string narrow(const std::wstring &text)
{
    return std::string(text.begin(), text.end()); // the child's name is ASCII
}

// A file of an ended process can stay locked for a moment after the process ends.
void removeWithRetries(const std::wstring &file, const std::wstring &folder)
{
    for (int attempt = 0;
         attempt < 50 && !::DeleteFileW(file.c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND;
         ++attempt)
        ::Sleep(100);
    ::RemoveDirectoryW(folder.c_str());
}

} // namespace

int main()
{
    int argc = 0;
    wchar_t **argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (!argv || argc < 3 || argc > 4) {
        std::fputs("usage: zembrot-watch-child SLEEPER REPORT [SECONDS]\n", stderr);
        return kCannotWatch;
    }
    const std::wstring sleeper = argv[1];
    const std::wstring report = argv[2];
    const DWORD seconds = argc == 4 ? std::wcstoul(argv[3], nullptr, 10) : kDefaultSeconds;

    const std::wstring name = childName();
    wchar_t temp[MAX_PATH] = {};
    if (name.empty() || !::GetTempPathW(MAX_PATH, temp)) {
        std::fputs("watch-child: too few free first letters, or no temporary folder\n", stderr);
        return kCannotWatch;
    }
    const std::wstring folder =
        std::wstring(temp) + L"zembrot-watch-" + std::to_wstring(::GetCurrentProcessId());
    const std::wstring path = folder + L"\\" + name;
    if (!::CreateDirectoryW(folder.c_str(), nullptr) ||
        !::CopyFileW(sleeper.c_str(), path.c_str(), TRUE)) {
        std::fprintf(stderr, "watch-child: cannot copy the sleeper (error %lu)\n",
                     ::GetLastError());
        ::RemoveDirectoryW(folder.c_str());
        return kCannotWatch;
    }

    std::wstring commandLine = L"\"" + path + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (!::CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &child)) {
        std::fprintf(stderr, "watch-child: cannot start %ls (error %lu)\n", path.c_str(),
                     ::GetLastError());
        removeWithRetries(path, folder);
        return kCannotWatch;
    }
    ::CloseHandle(child.hThread);

    std::string text = "started " + std::to_string(child.dwProcessId) + " " + narrow(name) + "\n";
    if (!writeReport(report, text))
        std::fprintf(stderr, "watch-child: cannot write %ls (error %lu)\n", report.c_str(),
                     ::GetLastError());

    if (::WaitForSingleObject(child.hProcess, seconds * 1000) != WAIT_OBJECT_0) {
        text += "timed out\n";
        ::TerminateProcess(child.hProcess, kTimedOutCode);
        ::WaitForSingleObject(child.hProcess, kEndingMs);
    }
    DWORD code = kTimedOutCode;
    ::GetExitCodeProcess(child.hProcess, &code);
    ::CloseHandle(child.hProcess);
    text += "ended " + std::to_string(code) + "\n";
    writeReport(report, text);
    removeWithRetries(path, folder);
    ::LocalFree(argv);
    return code == 0 ? kChildEndedWell : kChildEndedOtherwise;
}
