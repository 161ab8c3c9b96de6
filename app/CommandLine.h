#pragma once
// The program's own command line, read before the toolkit starts, and the arguments the
// toolkit is started with, which hold nothing from it: Qt reads options of its own from
// the arguments it is given (-platformpluginpath loads code from any folder), so it is
// given none.

#include <optional>
#include <string>

namespace zembrot {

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

} // namespace zembrot
