// The binder keeps what it bound until the module name changes, and binds afresh
// after every change, in both directions.

#include "ProcessRows.h"
#include "platform/winapi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Takes a snapshot through the binder; whether one was given.
bool snapshotTaken()
{
    const HANDLE h = toolhelp::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (!h || h == INVALID_HANDLE_VALUE)
        return false;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    const bool listed = toolhelp::Process32First(h, &entry) == TRUE;
    CloseHandle(h);
    return listed;
}

} // namespace

TEST(Binding, RebindingSwitchesBetweenAMissingModuleAndTheRealOne)
{
    ASSERT_TRUE(snapshotTaken());
    for (int round = 0; round < 2; ++round) {
        platform::setToolHelpModule("/nonexistent/libzembrot-toolhelp.so");
        PROCESSENTRY32 entry{};
        entry.dwSize = sizeof entry;
        EXPECT_EQ(toolhelp::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0), HANDLE{});
        EXPECT_EQ(toolhelp::Process32First(HANDLE{}, &entry), FALSE);
        EXPECT_EQ(toolhelp::Process32Next(HANDLE{}, &entry), FALSE);
        EXPECT_EQ(entry.th32ProcessID, 0u);

        platform::setToolHelpModule("");
        EXPECT_EQ(platform::toolHelpModule(), "libzembrot-toolhelp.so");
        EXPECT_TRUE(snapshotTaken());
    }
}

// The module is code that runs as the user: it is loaded only from a regular file that
// nobody but root or this user can have written. Each case offers a copy of the built
// module, or a link to one, by path; a refused module is as a missing one: no list, and
// no failure raised.
TEST(Binding, LoadsOnlyAModuleNoOtherUserCouldHaveWritten)
{
    namespace fs = std::filesystem;
    char tmpl[] = "/tmp/zembrot-module-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    const auto copy = [&](const char *name, mode_t mode) {
        const fs::path to = dir / name;
        fs::copy_file(ZEMBROT_TOOLHELP_MODULE, to);
        ::chmod(to.c_str(), mode);
        return to;
    };
    const bool root = ::geteuid() == 0;
    const fs::path own = copy("own.so", 0755);
    const fs::path link = dir / "link.so";
    fs::create_symlink(own, link);
    const fs::path others = copy("others.so", 0755);
    if (root) {
        ASSERT_EQ(::chown(others.c_str(), 65534, 65534), 0);
    }

    const struct {
        const char *what;
        fs::path path;
        bool loaded;
    } cases[] = {
        {"a copy of this user's, mode 0755", own, true},
        {"a read-only copy", copy("readonly.so", 0555), true},
        {"writable by its group", copy("group.so", 0775), false},
        {"writable by others", copy("world.so", 0757), false},
        {"a symbolic link to a good copy", link, false},
        {"a folder", dir, false},
        {"owned by another user", others, false},
    };
    for (const auto &c : cases) {
        if (c.path == others && !root)
            continue;
        SCOPED_TRACE(c.what);
        platform::setToolHelpModule(c.path);
        ProcessRows rows;
        EXPECT_NO_THROW(rows.fill());
        EXPECT_EQ(rows.rowCount() > 0, c.loaded);
    }
    platform::setToolHelpModule("");
    fs::remove_all(dir);
    if (!root)
        std::printf("not run: a module owned by another user (making one needs root)\n");
}
