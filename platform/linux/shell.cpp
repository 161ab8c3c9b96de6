// The shell launch: the desktop's opener, started without a shell.

#include "../winapi.h"

#include <cerrno>
#include <system_error>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

HINSTANCE ShellExecuteA(HWND /*owner*/, LPCSTR /*operation*/, LPCSTR file, LPCSTR /*parameters*/,
                        LPCSTR /*directory*/, INT /*showCommand*/)
{
    // xdg-open takes no "--": a target that starts with '-' would be read as an option.
    if (!file || !*file)
        return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(SE_ERR_FNF));
    if (*file == '-')
        return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(SE_ERR_ACCESSDENIED));

    // xdg-open has no way to ask for a maximised window, so the show command is dropped.
    char opener[] = "xdg-open";
    char *argv[] = {opener, const_cast<char *>(file), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0)
        return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(SE_ERR_FNF));

    // The opener may live as long as the document's viewer; reap it whenever it ends
    // without holding up the caller.
    try {
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error &) {
        // No thread to spare: the opener was started all the same, and is left to the
        // program's exit to collect.
    }
    return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(33));
}
