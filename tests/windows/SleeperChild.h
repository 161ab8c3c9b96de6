#pragma once
// The live Windows tests' child: a sleeper the test starts, and ends and reaps itself.

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr const wchar_t *kSleeper = L"zembrot-sleeper.exe";

// Polls until done() holds or the limit passes; whether it held.
template <typename F> bool pollUntil(F done, std::chrono::milliseconds limit = 10s)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

inline std::wstring besideThisProgram(const wchar_t *file)
{
    wchar_t path[MAX_PATH] = {};
    const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring self(path, n);
    return self.substr(0, self.find_last_of(L"\\/") + 1) + file;
}

// A sleeping child started by the test, running its own code once the constructor has
// returned: the sleeper sets an event it inherits as it starts, and the constructor waits
// for that. CreateProcess returns while the system may still be starting the process;
// ended then, a process Wine is still starting can die in its start-up code of the
// termination signal rather than end as asked, as it often did under qemu-i386, whose
// start-up is slow. Whatever the test did, the child is ended through the handle
// CreateProcess gave, waited for and closed. The sleeper beside the test, or a copy of it
// at program.
class Child {
public:
    explicit Child(const std::wstring &program = besideThisProgram(kSleeper))
    {
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        const HANDLE running = ::CreateEventW(&inherited, TRUE, FALSE, nullptr);
        if (!running)
            return;
        std::wstring commandLine =
            L"\"" + program + L"\" " + std::to_wstring(reinterpret_cast<std::uintptr_t>(running));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                             nullptr, nullptr, &startup, &mInfo)) {
            ::CloseHandle(mInfo.hThread);
            const HANDLE either[] = {running, mInfo.hProcess};
            mRunning = ::WaitForMultipleObjects(2, either, FALSE, 30000) == WAIT_OBJECT_0;
        } else {
            mInfo = {};
        }
        ::CloseHandle(running);
    }
    ~Child() { reap(); }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    // Whether it was created and runs its own code.
    bool started() const { return mInfo.hProcess != nullptr && mRunning; }
    DWORD id() const { return mInfo.dwProcessId; }
    HANDLE handle() const { return mInfo.hProcess; }

    // Whether it still runs after waiting up to waitMs for it to end.
    bool runsAfter(DWORD waitMs) const
    {
        return ::WaitForSingleObject(mInfo.hProcess, waitMs) == WAIT_TIMEOUT;
    }

    // Its exit code once it has ended within waitMs; nullopt while it runs.
    std::optional<DWORD> exitCode(DWORD waitMs) const
    {
        DWORD code = 0;
        if (runsAfter(waitMs) || !::GetExitCodeProcess(mInfo.hProcess, &code))
            return std::nullopt;
        return code;
    }

    void reap()
    {
        if (!mInfo.hProcess)
            return;
        if (runsAfter(0))
            ::TerminateProcess(mInfo.hProcess, 1);
        ::WaitForSingleObject(mInfo.hProcess, 10000);
        ::CloseHandle(mInfo.hProcess);
        mInfo.hProcess = nullptr;
    }

private:
    PROCESS_INFORMATION mInfo{};
    bool mRunning = false;
};

} // namespace
