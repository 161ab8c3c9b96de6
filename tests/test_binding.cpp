// The binder keeps what it bound until the module name changes, and binds afresh
// after every change, in both directions.

#include "platform/winapi.h"

#include <gtest/gtest.h>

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
