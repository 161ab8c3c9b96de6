// ShellExecuteA on Linux: the opener gets the target as one argument, never a shell's
// reading of it. A recording fake xdg-open stands first on PATH.

#include "Child.h"
#include "platform/winapi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::intptr_t result(HINSTANCE h)
{
    return reinterpret_cast<std::intptr_t>(h);
}

// A temporary directory with a fake xdg-open that writes its pid and arguments
// (NUL-separated) to "record" beside it, put first on PATH while the test runs.
class FakeOpener : public testing::Test {
protected:
    void SetUp() override
    {
        char dir[] = "/tmp/zembrot-shell-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        mDir = dir;
        const std::string script = mDir + "/xdg-open";
        std::ofstream(script)
            << "#!/bin/sh\n"
               "out=\"$(dirname \"$0\")/record\"\n"
               "{ echo $$; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > \"$out.tmp\"\n"
               "mv \"$out.tmp\" \"$out\"\n";
        ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
        mPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        ::setenv("PATH", (mDir + ":" + mPath).c_str(), 1);
    }
    void TearDown() override
    {
        ::setenv("PATH", mPath.c_str(), 1);
        std::filesystem::remove_all(mDir);
    }

    struct Record {
        pid_t pid = 0;
        std::vector<std::string> args;
    };
    // Waits up to timeoutMs for the fake to write its record, and takes it.
    std::optional<Record> takeRecord(int timeoutMs)
    {
        const std::string path = mDir + "/record";
        if (!waitUntil([&] { return ::access(path.c_str(), F_OK) == 0; }, timeoutMs))
            return std::nullopt;
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        ::unlink(path.c_str());
        Record r;
        std::string line;
        std::getline(text, line);
        r.pid = std::stoi(line);
        for (std::string arg; std::getline(text, arg, '\0');)
            r.args.push_back(arg);
        return r;
    }
    // Whether the opener has been reaped by the time limit: a child of ours that ended
    // unreaped would stay behind as a zombie.
    static bool reaped(pid_t pid, int timeoutMs)
    {
        return waitUntil(
            [pid] {
                std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
                std::string line;
                if (!std::getline(stat, line))
                    return true;
                std::istringstream rest(line.substr(line.rfind(')') + 1));
                char state = 0;
                pid_t parent = 0;
                rest >> state >> parent;
                return parent != ::getpid(); // else the identifier passed to another process
            },
            timeoutMs);
    }

    std::string mDir;
    std::string mPath;
};

} // namespace

TEST_F(FakeOpener, TargetArrivesAsOneArgumentVerbatim)
{
    const struct {
        const char *target;
        INT show;
    } cases[] = {
        {"https://example.org/help page.html", SW_SHOWNORMAL},
        {"/usr/share/doc/zembrot/help file.html", SW_SHOWMAXIMIZED},
        {"a; touch pwned", SW_SHOWNORMAL},
        {"$(touch pwned)", SW_SHOWNORMAL},
        {"`touch pwned` && echo 'x' \"y\" | cat > z", SW_SHOWNORMAL},
        {"*", SW_SHOWNORMAL},
        {"tab\there\nnewline", SW_SHOWMAXIMIZED},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_GT(result(ShellExecuteA(nullptr, "open", c.target, nullptr, nullptr, c.show)), 32);
        const auto record = takeRecord(5000);
        ASSERT_TRUE(record.has_value()) << "the opener was not started";
        EXPECT_EQ(record->args, std::vector<std::string>{c.target});
        EXPECT_TRUE(reaped(record->pid, 5000)) << "the opener was left a zombie";
    }
    EXPECT_NE(::access((mDir + "/pwned").c_str(), F_OK), 0);
}

TEST_F(FakeOpener, RefusesWhatWouldNotReachTheOpenerAsATarget)
{
    const struct {
        const char *target;
        std::intptr_t expected;
    } cases[] = {
        {"-v", SE_ERR_ACCESSDENIED}, {"--help", SE_ERR_ACCESSDENIED},
        {"-", SE_ERR_ACCESSDENIED},  {"", SE_ERR_FNF},
        {nullptr, SE_ERR_FNF},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target ? c.target : "null");
        EXPECT_EQ(result(ShellExecuteA(nullptr, "open", c.target, nullptr, nullptr, SW_SHOWNORMAL)),
                  c.expected);
    }
    // A started opener writes its record within milliseconds; none did.
    EXPECT_FALSE(takeRecord(300).has_value());
}

TEST_F(FakeOpener, NoOpenerOnPath)
{
    ::setenv("PATH", mDir.c_str(), 1);
    std::filesystem::remove(mDir + "/xdg-open");
    EXPECT_EQ(result(ShellExecuteA(nullptr, "open", "https://example.org", nullptr, nullptr,
                                   SW_SHOWNORMAL)),
              SE_ERR_FNF);
}

// Only absolute PATH entries are searched: an empty, "." or relative entry would find an
// opener planted in whatever folder the program was started from.
TEST_F(FakeOpener, RelativePathEntriesAreNeverSearched)
{
    const std::string planted = mDir + "/cwd";
    std::filesystem::create_directories(planted + "/sub");
    for (const std::string &dir : {planted, planted + "/sub"}) {
        const std::string script = dir + "/xdg-open";
        std::ofstream(script) << "#!/bin/sh\ntouch \"" << mDir << "/planted-ran\"\n";
        ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
    }
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(planted);
    // After the fake, for the tools its script uses.
    const std::string kSystem = ":/usr/bin:/bin";
    const struct {
        std::string path;
        bool found; // the fake opener in mDir, the first absolute entry
    } cases[] = {
        {":" + mDir + kSystem, true},
        {".:" + mDir + kSystem, true},
        {"sub:" + mDir + kSystem, true},
        {"./sub::" + mDir + ":" + kSystem, true},
        {"", false},
        {":.:sub", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("PATH=" + c.path);
        ::setenv("PATH", c.path.c_str(), 1);
        const auto r = result(ShellExecuteA(nullptr, "open", "https://example.org", nullptr,
                                            nullptr, SW_SHOWNORMAL));
        const auto record = takeRecord(c.found ? 5000 : 300);
        EXPECT_EQ(record.has_value(), c.found);
        EXPECT_EQ(r > 32, c.found);
        if (record) {
            EXPECT_TRUE(reaped(record->pid, 5000));
        }
    }
    std::filesystem::current_path(here);
    EXPECT_NE(::access((mDir + "/planted-ran").c_str(), F_OK), 0)
        << "an opener from the current folder ran";
}
