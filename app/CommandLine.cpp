/*
 * Decides from the arguments whether the program runs, prints something or refuses, and builds a
 * separate argument vector for Qt. read() writes nothing itself: it leaves an action and its
 * finished text. finish() writes that text and gives the exit status, or nullopt to go on.
 */
#include "CommandLine.h"

#include "zembrot/version.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zembrot {
namespace {

constexpr int kUsageError = 2;

std::string version()
{
    return std::to_string(ZEMBROT_VERSION_MAJOR) + "." + std::to_string(ZEMBROT_VERSION_MINOR) +
           "." + std::to_string(ZEMBROT_VERSION_PATCH);
}

const char *const kUsage =
    "Usage: zembrot [--help | --version]\n"
    "Lists the running processes, shows the recorded fields of the one selected and\n"
    "ends it at once when asked (SIGKILL, without confirmation).\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "The window opens on the display named by DISPLAY or WAYLAND_DISPLAY; QT_QPA_PLATFORM\n"
    "chooses the toolkit's platform. No other arguments are taken.\n";

} // namespace

CommandLine CommandLine::read(int argc, const char *const argv[])
{
    CommandLine line;
    bool help = false;
    bool showVersion = false;
    for (int i = 1; i < argc && argv[i]; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            help = true;
        } else if (arg == "--version") {
            showVersion = true;
        } else {
            // One line whatever the argument holds.
            std::string shown;
            // The cast keeps bytes from 0x80 up, so UTF-8 text survives where char is signed; a
            // newline becomes '?'.
            for (const char c : arg)
                shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
            line.action = Action::Refuse;
            line.text =
                "zembrot: unknown argument '" + shown + "' (it takes only --help or --version)\n";
            return line;
        }
    }
    // Help wins over the version in either order, but an unknown argument has already returned
    // above.
    if (help) {
        line.action = Action::Help;
        line.text = kUsage;
    } else if (showVersion) {
        line.action = Action::Version;
        line.text = "zembrot " + version() + "\n";
    }
    return line;
}

std::optional<int> CommandLine::finish() const
{
    switch (action) {
    case Action::Run:
        return std::nullopt;
    case Action::Refuse:
        std::fputs(text.c_str(), stderr);
        return kUsageError;
    case Action::Help:
    case Action::Version:
        std::fputs(text.c_str(), stdout);
        // Flushing here brings out a failed write, such as to a full disk, in the exit status.
        return std::fflush(stdout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    return std::nullopt;
}

QtArguments::QtArguments(const char *program, const char *platform)
    : mProgram(program && *program ? program : "zembrot"), mPlatform(platform ? platform : "")
{
    // These pointers lead into this object's own strings, so it must not move while in use.
    // Platform xcb gives program, -platform, xcb and the null: all four slots, argc 3.
    argv[0] = mProgram.data();
    if (!mPlatform.empty()) {
        argv[argc++] = mPlatformOption.data();
        argv[argc++] = mPlatform.data();
    }
    argv[argc] = nullptr;
}

} // namespace zembrot
