// The program refuses to start with rights borrowed from another user or group. Each case
// runs a copy of the built program with its owner and mode bits set; the copy is given a
// display platform that does not exist, so a program that is not refused gets as far as
// Qt's platform loading and stops there, without a window.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

extern char **environ;

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;
constexpr const char *kRefusal = "refusing to start with borrowed rights";

struct Outcome {
    bool exited = false;
    int status = -1;
    std::string stderrText;
};

// Runs the program with no arguments, stdin closed and stderr captured, as this user or
// (when runAs is given, which needs root) as that user of nogroup; a bounded wait, after
// which the child (ours) is ended by its identifier.
Outcome runProgram(const fs::path &program, std::optional<uid_t> runAs = std::nullopt)
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);

    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
            env.emplace_back(*e);
    }
    env.emplace_back("QT_QPA_PLATFORM=zembrot-test-no-such-platform");
    std::vector<char *> envp;
    for (auto &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string path = program.string();
    char *argv[] = {path.data(), nullptr};

    pid_t pid = 0;
    int rc = 0;
    if (!runAs) {
        rc = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
    } else {
        pid = ::fork();
        if (pid == 0) {
            const int devNull = ::open("/dev/null", O_RDONLY);
            if (devNull < 0 || ::dup2(devNull, 0) < 0 || ::dup2(pipeFds[1], 2) < 0 ||
                ::setgroups(0, nullptr) != 0 || ::setgid(kNogroup) != 0 || ::setuid(*runAs) != 0)
                ::_exit(126);
            ::execve(path.c_str(), argv, envp.data());
            ::_exit(127);
        }
        rc = pid < 0 ? errno : 0;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (rc != 0) {
        ::close(pipeFds[0]);
        throw std::runtime_error("spawn: " + std::string(std::strerror(rc)));
    }

    Outcome out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    char buf[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ::kill(pid, SIGKILL);
            break;
        }
        pollfd pfd{pipeFds[0], POLLIN, 0};
        const int n = ::poll(&pfd, 1, static_cast<int>(left.count()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            continue;
        const ssize_t got = ::read(pipeFds[0], buf, sizeof buf);
        if (got <= 0)
            break;
        out.stderrText.append(buf, static_cast<std::size_t>(got));
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    out.exited = WIFEXITED(status);
    out.status = out.exited ? WEXITSTATUS(status) : -1;
    return out;
}

// Why set-ID bits on a file in dir would not take effect, or empty when they would.
std::string setIdUnavailable(const fs::path &dir)
{
    struct statvfs vfs {};
    if (::statvfs(dir.c_str(), &vfs) == 0 && (vfs.f_flag & ST_NOSUID))
        return dir.string() + " is mounted nosuid";
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("NoNewPrivs:", 0) == 0 && line.find('1') != std::string::npos)
            return "this process runs with no_new_privs, which ignores set-ID bits";
    }
    return {};
}

struct Case {
    const char *name;
    bool needsRoot;
    bool ownerOther; // owned by nobody instead of the invoking user
    bool groupOther; // group nogroup instead of the invoking user's
    mode_t mode;
    bool refused;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class BorrowedRights : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/zembrot-rights-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        mDir = tmpl;
        ASSERT_EQ(::chmod(mDir.c_str(), 0755), 0);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(mDir, ec);
    }

    fs::path mDir;
};

TEST_P(BorrowedRights, RefusedOnlyWhenRealAndEffectiveIdsDiffer)
{
    const Case &c = GetParam();
    if (c.needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "making a file set-ID to another user or group needs root";
    if (const std::string why = setIdUnavailable(mDir); !why.empty())
        GTEST_SKIP() << why;

    const fs::path copy = mDir / "zembrot";
    fs::copy_file(ZEMBROT_PROGRAM, copy);
    const uid_t owner = c.ownerOther ? kNobody : ::getuid();
    const gid_t group = c.groupOther ? kNogroup : ::getgid();
    ASSERT_EQ(::chown(copy.c_str(), owner, group), 0) << std::strerror(errno);
    // chmod after chown: chown clears the set-ID bits.
    ASSERT_EQ(::chmod(copy.c_str(), c.mode), 0) << std::strerror(errno);

    const Outcome out = runProgram(copy);
    if (c.refused) {
        EXPECT_TRUE(out.exited);
        EXPECT_EQ(out.status, EXIT_FAILURE);
        EXPECT_NE(out.stderrText.find(kRefusal), std::string::npos) << out.stderrText;
    } else {
        EXPECT_EQ(out.stderrText.find(kRefusal), std::string::npos) << out.stderrText;
        // It went on to start Qt, which stopped at the missing platform.
        EXPECT_NE(out.stderrText.find("platform plugin"), std::string::npos) << out.stderrText;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Program, BorrowedRights,
    ::testing::Values(Case{"Plain", false, false, false, 0755, false},
                      Case{"SetUserIdToItsOwnUser", false, false, false, 04755, false},
                      Case{"SetGroupIdToItsOwnGroup", false, false, false, 02755, false},
                      Case{"SetUserIdToAnotherUser", true, true, false, 04755, true},
                      Case{"SetGroupIdToAnotherGroup", true, false, true, 02755, true},
                      Case{"BothToAnother", true, true, true, 06755, true}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// File capabilities lend rights without changing any ID: CAP_KILL would reach every
// user's processes. The kernel runs such a program in secure-execution mode.
TEST(BorrowedCapabilities, RefusedWhenTheFileGrantsCapabilities)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file capabilities and running it as another user needs root";
    char tmpl[] = "/tmp/zembrot-caps-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    const fs::path copy = dir / "zembrot";
    fs::copy_file(ZEMBROT_PROGRAM, copy);
    ASSERT_EQ(::chmod(copy.c_str(), 0755), 0);
    const std::string setcap = "setcap cap_kill+ep '" + copy.string() + "' 2>/dev/null";
    if (const std::string why = setIdUnavailable(dir);
        !why.empty() || std::system(setcap.c_str()) != 0) {
        fs::remove_all(dir);
        GTEST_SKIP() << "file capabilities cannot be set here (setcap missing or refused)";
    }

    const Outcome capable = runProgram(copy, kNobody);
    ASSERT_EQ(::removexattr(copy.c_str(), "security.capability"), 0) << std::strerror(errno);
    const Outcome plain = runProgram(copy, kNobody);
    fs::remove_all(dir);

    EXPECT_TRUE(capable.exited);
    EXPECT_EQ(capable.status, EXIT_FAILURE);
    EXPECT_NE(capable.stderrText.find(kRefusal), std::string::npos) << capable.stderrText;
    EXPECT_EQ(plain.stderrText.find(kRefusal), std::string::npos) << plain.stderrText;
}

} // namespace
