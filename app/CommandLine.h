#pragma once
// The program's own command line, read before the toolkit starts, and the start of the
// toolkit with nothing from it: Qt reads options of its own from the arguments it is
// given (-platformpluginpath loads code from any folder), so it is given none.

#include <optional>
#include <string>

namespace zembrot {

// The exit status when no window can be opened: no display, or none reachable.
inline constexpr int kNoDisplayStatus = 1;

// What the command line asks for: --help (usage on standard output, status 0),
// --version ("zembrot 2.0.1", status 0), nothing (run), or anything else (a one-line
// message on standard error, status 2).
struct CommandLine {
    enum class Action { Run, Help, Version, Refuse };
    Action action = Action::Run;
    std::string text; // what to write: the usage, the version or the refusal, ending in '\n'

    static CommandLine read(int argc, const char *const argv[]);

    // Writes text where it belongs; the exit status. nullopt for Run.
    std::optional<int> finish() const;
};

// The program name alone, as the argument vector Qt is given, or with the platform the
// program itself chose for Qt where it gives one ("-platform" and its value); stays valid
// for as long as the application object that took it.
struct QtArguments {
    explicit QtArguments(const char *program, const char *platform = nullptr);
    int argc = 1;
    char *argv[4] = {};

private:
    std::string mProgram;
    std::string mPlatformOption = "-platform";
    std::string mPlatform;
};

// While one exists, a fatal message of the toolkit (no display could be opened, no
// platform plugin loaded) ends the program with one line on standard error and exit
// status 1, instead of Qt's message and abort; other messages are held and passed on
// when it goes.
class StartGuard {
public:
    StartGuard();
    ~StartGuard();
    StartGuard(const StartGuard &) = delete;
    StartGuard &operator=(const StartGuard &) = delete;

    // With no display named at all (DISPLAY and WAYLAND_DISPLAY unset, and no platform
    // chosen by QT_QPA_PLATFORM), writes one line saying so to standard error and gives
    // the exit status, 1, before Qt starts; nullopt when a display may be there (always
    // on Windows).
    static std::optional<int> withoutDisplay();
};

} // namespace zembrot
