#include "ProcessRows.h"
#include "procObject.h"

#include <gtest/gtest.h>

TEST(Snapshot, LiveSystemListsThisProcess)
{
    ProcessRows rows;
    rows.fill();
    ASSERT_GT(rows.rowCount(), 0);
    bool found = false;
    for (int i = 0; i < rows.rowCount(); ++i)
        found |= rows.object(i)->Entry().th32ProcessID == static_cast<DWORD>(::getpid());
    EXPECT_TRUE(found);
    rows.freeObjects();
    rows.clear();
    EXPECT_EQ(procObject::liveCount(), 0);
}
