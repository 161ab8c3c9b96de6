// The program reads its own command line and hands Qt only its name: --help and
// --version answer without a display, anything else is refused before Qt could read it,
// and a start without a display ends with one line instead of an abort.

#include "CommandLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using Action = zembrot::CommandLine::Action;

zembrot::CommandLine readArgs(std::vector<const char *> args)
{
    args.insert(args.begin(), "zembrot");
    return zembrot::CommandLine::read(static_cast<int>(args.size()), args.data());
}

struct Ran {
    bool exited = false;
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the built program with args, in this environment less the display and platform
// variables plus extra, stdin closed; output and errors captured. A bounded wait, after
// which the program (our child) is ended by its identifier.
Ran runProgram(const std::vector<std::string> &args, const std::vector<std::string> &extra = {},
               const std::string &program = ZEMBROT_PROGRAM)
{
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);

    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string var = *e;
        const std::string name = var.substr(0, var.find('='));
        if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "QT_QPA_PLATFORM" &&
            name != "XDG_SESSION_TYPE")
            env.push_back(var);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    std::vector<char *> envp;
    for (auto &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (auto &a : argStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int rc =
        ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    Ran run;
    if (rc != 0) {
        ::close(out[0]);
        ::close(err[0]);
        throw std::runtime_error("spawn: " + std::string(std::strerror(rc)));
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string *texts[2] = {&run.out, &run.err};
    int open = 2;
    char buf[4096];
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ::kill(pid, SIGKILL);
            break;
        }
        if (::poll(fds, 2, static_cast<int>(left.count())) <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            const ssize_t got = ::read(fds[i].fd, buf, sizeof buf);
            if (got > 0) {
                texts[i]->append(buf, static_cast<std::size_t>(got));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const auto &f : fds)
        if (f.fd >= 0)
            ::close(f.fd);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.exited = WIFEXITED(status);
    run.status = run.exited ? WEXITSTATUS(status) : -1;
    return run;
}

bool oneLine(const std::string &text)
{
    return !text.empty() && text.back() == '\n' && std::count(text.begin(), text.end(), '\n') == 1;
}

} // namespace

TEST(CommandLine, ReadsOnlyItsOwnOptions)
{
    const struct {
        std::vector<const char *> args;
        Action action;
    } cases[] = {
        {{}, Action::Run},
        {{"--help"}, Action::Help},
        {{"--version"}, Action::Version},
        {{"--version", "--help"}, Action::Help},
        {{"-platform", "offscreen"}, Action::Refuse},
        {{"-platformpluginpath", "/tmp", "-platform", "x"}, Action::Refuse},
        {{"-plugin", "evdevmouse"}, Action::Refuse},
        {{"--help", "extra"}, Action::Refuse},
        {{"-h"}, Action::Refuse},
        {{"--"}, Action::Refuse},
        {{""}, Action::Refuse},
        {{"two\nlines"}, Action::Refuse},
    };
    for (const auto &c : cases) {
        std::string shown;
        for (const char *a : c.args)
            shown += std::string("[") + a + "]";
        SCOPED_TRACE(shown);
        const auto line = readArgs(c.args);
        EXPECT_EQ(line.action, c.action);
        if (c.action == Action::Refuse) {
            EXPECT_TRUE(oneLine(line.text)) << line.text;
        } else if (c.action == Action::Run) {
            EXPECT_EQ(line.text, "");
        }
    }
    EXPECT_EQ(readArgs({"--version"}).text, "zembrot 2.0.1\n");
    EXPECT_EQ(readArgs({"--help"}).text.rfind("Usage: zembrot", 0), 0u);
}

// No display in any of these: the answers come before the toolkit starts.
TEST(Program, AnswersHelpAndVersionAndRefusesTheRestWithoutADisplay)
{
    const Ran help = runProgram({"--help"});
    EXPECT_TRUE(help.exited);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: zembrot", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");

    const Ran version = runProgram({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "zembrot 2.0.1\n");
    EXPECT_EQ(version.err, "");

    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"-platform", "offscreen"}, {"--verbose"}, {"file.txt"}}) {
        SCOPED_TRACE(args.front());
        const Ran refused = runProgram(args);
        EXPECT_TRUE(refused.exited);
        EXPECT_EQ(refused.status, 2);
        EXPECT_TRUE(oneLine(refused.err)) << refused.err;
        EXPECT_EQ(refused.out, "");
    }
}

// Qt would load a platform plugin from any folder named on the command line, and run
// its code as whoever started the program (sudo zembrot ... too). It is refused before
// Qt starts; the marker plugin's constructor never runs.
TEST(Program, NeverLoadsAPluginNamedOnTheCommandLine)
{
    char tmpl[] = "/tmp/zembrot-marker-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string marker = std::string(tmpl) + "/loaded";
    const Ran run =
        runProgram({"-platformpluginpath", ZEMBROT_MARKER_PLUGIN_DIR, "-platform", "zembrotmarker"},
                   {"ZEMBROT_MARKER=" + marker, "QT_QPA_PLATFORM=offscreen"});
    const bool loaded = ::access(marker.c_str(), F_OK) == 0;
    std::filesystem::remove_all(tmpl);
    EXPECT_FALSE(loaded) << "the plugin named on the command line was loaded";
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(oneLine(run.err)) << run.err;
}

// Without a display the program says so in one line and ends with status 1, whether no
// display is named at all or the one named cannot be reached.
TEST(Program, WithoutADisplayEndsWithOneLine)
{
    const struct {
        const char *what;
        std::vector<std::string> env;
    } cases[] = {
        {"none named", {}},
        {"an X display that cannot be reached", {"DISPLAY=:65000"}},
        {"a platform that does not exist", {"QT_QPA_PLATFORM=zembrot-no-such-platform"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Ran run = runProgram({}, c.env);
        EXPECT_TRUE(run.exited) << "ended by a signal (Qt's abort)";
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(oneLine(run.err)) << run.err;
        EXPECT_NE(run.err.find("zembrot: "), std::string::npos) << run.err;
    }
}
