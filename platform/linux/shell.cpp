// The shell launch: the desktop's opener, started without a shell.

#include "../winapi.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr int kPollMs = 5;

// The opener's path from the absolute entries of PATH. An empty or relative entry
// names the current directory or one below it, whatever folder the program was started
// from, so it is never searched.
std::string findOpener()
{
    const char *path = std::getenv("PATH");
    std::string_view rest = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (dir.empty() || dir.front() != '/')
            continue;
        std::string candidate(dir);
        candidate += "/xdg-open";
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// The UTF-8 form of a UTF-16 string; an unpaired surrogate is written as U+FFFD.
std::string utf8Of(LPCWSTR text)
{
    std::string out;
    for (LPCWSTR at = text; *at; ++at) {
        char32_t c = *at;
        if (c >= 0xD800 && c <= 0xDBFF && at[1] >= 0xDC00 && at[1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(at[1]) - 0xDC00);
            ++at;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

HINSTANCE answer(std::intptr_t value)
{
    return reinterpret_cast<HINSTANCE>(value);
}

// The shell's answer for the way xdg-open ended (its exit statuses: 2 a file that does
// not exist, 3 no method available for the target, 4 the method failed, 5 no permission
// to read the file).
HINSTANCE answerOfExit(int status)
{
    if (!WIFEXITED(status))
        return answer(SE_ERR_DDEFAIL);
    switch (WEXITSTATUS(status)) {
    case 0:
        return answer(33);
    case 2:
        return answer(SE_ERR_FNF);
    case 3:
        return answer(SE_ERR_NOASSOC);
    case 5:
        return answer(SE_ERR_ACCESSDENIED);
    default:
        return answer(SE_ERR_DDEFAIL);
    }
}

// Reaps the opener whenever it ends, without holding up the caller.
void reapLater(pid_t pid)
{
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
}

} // namespace

HINSTANCE ShellExecuteW(HWND /*owner*/, LPCWSTR /*operation*/, LPCWSTR file, LPCWSTR /*parameters*/,
                        LPCWSTR /*directory*/, INT /*showCommand*/)
{
    // xdg-open takes no "--": a target that starts with '-' would be read as an option.
    if (!file || !*file)
        return answer(SE_ERR_FNF);
    if (*file == u'-')
        return answer(SE_ERR_ACCESSDENIED);

    const std::string opener = findOpener();
    if (opener.empty())
        return answer(SE_ERR_NOASSOC);
    std::string target = utf8Of(file);
    // xdg-open has no way to ask for a maximised window, so the show command is dropped.
    char name[] = "xdg-open";
    char *argv[] = {name, target.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, opener.c_str(), nullptr, nullptr, argv, environ) != 0)
        return answer(SE_ERR_OOM);

    // Its answer, if it gives one soon: an opener that finds no program ends at once,
    // while one that started a viewer may live as long as the viewer.
    for (int waited = 0;; waited += kPollMs) {
        int status = 0;
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            return answerOfExit(status);
        if (ended < 0 && errno != EINTR)
            return answer(33); // reaped elsewhere: it was started, which is all we know
        if (waited >= platform::kOpenerAnswerMs)
            break;
        const timespec pause{0, kPollMs * 1000 * 1000L};
        ::nanosleep(&pause, nullptr);
    }
    reapLater(pid);
    return answer(33);
}
