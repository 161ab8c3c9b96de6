// ShellExecuteW on Linux: the opener gets the target as one argument in UTF-8, never a
// shell's reading of it, and its answer is the shell's. A fake xdg-open stands first on
// PATH.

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

std::intptr_t open(const char16_t *target, INT show = SW_SHOWNORMAL)
{
    return result(ShellExecuteW(nullptr, u"open", target, nullptr, nullptr, show));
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
        writeOpener();
        mPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        ::setenv("PATH", (mDir + ":" + mPath).c_str(), 1);
    }
    void TearDown() override
    {
        ::setenv("PATH", mPath.c_str(), 1);
        std::filesystem::remove_all(mDir);
    }

    // The fake opener: records, then runs then (shell commands).
    void writeOpener(const std::string &then = "")
    {
        const std::string script = mDir + "/xdg-open";
        std::ofstream(script)
            << "#!/bin/sh\n"
               "out=\"$(dirname \"$0\")/record\"\n"
               "{ echo $$; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > \"$out.tmp\"\n"
               "mv \"$out.tmp\" \"$out\"\n"
            << then << "\n";
        ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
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
        std::u16string target;
        std::string arrives; // in UTF-8
        INT show;
    } cases[] = {
        {u"https://example.org/help page.html", "https://example.org/help page.html",
         SW_SHOWNORMAL},
        {u"/usr/share/doc/zembrot/help file.html", "/usr/share/doc/zembrot/help file.html",
         SW_SHOWMAXIMIZED},
        {u"a; touch pwned", "a; touch pwned", SW_SHOWNORMAL},
        {u"$(touch pwned)", "$(touch pwned)", SW_SHOWNORMAL},
        {u"`touch pwned` && echo 'x' \"y\" | cat > z", "`touch pwned` && echo 'x' \"y\" | cat > z",
         SW_SHOWNORMAL},
        {u"*", "*", SW_SHOWNORMAL},
        {u"tab\there\nnewline", "tab\there\nnewline", SW_SHOWMAXIMIZED},
        // Beyond any single-byte code page, and beyond the 16-bit plane.
        {u"/home/\u65E5\u672C/zembrot-help.html",
         "/home/\xE6\x97\xA5\xE6\x9C\xAC/zembrot-help.html", SW_SHOWMAXIMIZED},
        {u"/tmp/\u00D6lberg \U0001F600", "/tmp/\xC3\x96lberg \xF0\x9F\x98\x80", SW_SHOWNORMAL},
        // An unpaired surrogate, which no UTF-8 name can hold.
        {u"/tmp/a\xD800z", "/tmp/a\xEF\xBF\xBDz", SW_SHOWNORMAL},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arrives);
        EXPECT_GT(open(c.target.c_str(), c.show), 32);
        const auto record = takeRecord(5000);
        ASSERT_TRUE(record.has_value()) << "the opener was not started";
        EXPECT_EQ(record->args, std::vector<std::string>{c.arrives});
        EXPECT_TRUE(reaped(record->pid, 5000)) << "the opener was left a zombie";
    }
    EXPECT_NE(::access((mDir + "/pwned").c_str(), F_OK), 0);
}

TEST_F(FakeOpener, RefusesWhatWouldNotReachTheOpenerAsATarget)
{
    const struct {
        const char16_t *target;
        std::intptr_t expected;
    } cases[] = {
        {u"-v", SE_ERR_ACCESSDENIED}, {u"--help", SE_ERR_ACCESSDENIED},
        {u"-", SE_ERR_ACCESSDENIED},  {u"", SE_ERR_FNF},
        {nullptr, SE_ERR_FNF},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << &c - cases);
        EXPECT_EQ(open(c.target), c.expected);
    }
    // A started opener writes its record within milliseconds; none did.
    EXPECT_FALSE(takeRecord(300).has_value());
}

TEST_F(FakeOpener, NoOpenerOnPathIsNoProgramForTheTarget)
{
    ::setenv("PATH", mDir.c_str(), 1);
    std::filesystem::remove(mDir + "/xdg-open");
    EXPECT_EQ(open(u"https://example.org"), SE_ERR_NOASSOC);
}

// The opener's end is the shell's answer: xdg-open's exit statuses for a missing file,
// no method to open the target, a method that failed and no permission to read.
TEST_F(FakeOpener, TheOpenersFailureIsTheAnswer)
{
    const struct {
        const char *then;
        std::intptr_t expected; // 33: opened
    } cases[] = {
        {"exit 0", 33},
        {"exit 2", SE_ERR_FNF},
        {"echo 'xdg-open: no method available' >&2; exit 3", SE_ERR_NOASSOC},
        {"exit 4", SE_ERR_DDEFAIL},
        {"exit 5", SE_ERR_ACCESSDENIED},
        {"exit 1", SE_ERR_DDEFAIL},
        {"kill -KILL $$", SE_ERR_DDEFAIL},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.then);
        writeOpener(c.then);
        const std::intptr_t answer = open(u"https://example.org");
        EXPECT_EQ(answer > 32 ? 33 : answer, c.expected);
        const auto record = takeRecord(5000);
        ASSERT_TRUE(record.has_value()) << "the opener was not started";
        EXPECT_TRUE(reaped(record->pid, 5000)) << "the opener was left a zombie";
    }
}

// An opener that does not end soon has started what shows the target: the call answers
// after its wait, and the opener is reaped when it ends.
TEST_F(FakeOpener, AnOpenerStillRunningCountsAsOpened)
{
    writeOpener("sleep 2; exit 3");
    EXPECT_GT(open(u"https://example.org"), 32);
    const auto record = takeRecord(5000);
    ASSERT_TRUE(record.has_value()) << "the opener was not started";
    EXPECT_TRUE(reaped(record->pid, 10000)) << "the opener was left a zombie";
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
        const auto r = open(u"https://example.org");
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
