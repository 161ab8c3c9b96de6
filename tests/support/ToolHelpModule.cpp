/*
 * Points the platform layer at the test's module and keeps a handle of its own to reach the
 * module's root switch. walkSnapshot does not use that handle: it calls through the toolhelp
 * functions.
 */
#include "ToolHelpModule.h"

#include <dlfcn.h>

ToolHelpModule::ToolHelpModule()
{
    mHandle = ::dlopen(ZEMBROT_TOOLHELP_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (mHandle)
        mSetRoot =
            reinterpret_cast<void (*)(const char *)>(::dlsym(mHandle, "ZembrotToolHelpSetRoot"));
    platform::setToolHelpModule(ZEMBROT_TOOLHELP_MODULE);
}

ToolHelpModule::~ToolHelpModule()
{
    // mSetRoot points into the module, so it must be called before dlclose.
    if (mSetRoot)
        mSetRoot(nullptr);
    platform::setToolHelpModule("");
    if (mHandle)
        ::dlclose(mHandle);
}

void ToolHelpModule::setRoot(const std::string &root)
{
    if (mSetRoot)
        mSetRoot(root.c_str());
}

std::string fixtureProcRoot()
{
    return ZEMBROT_TEST_DATA "/proc";
}

std::vector<PROCESSENTRY32> walkSnapshot()
{
    std::vector<PROCESSENTRY32> records;
    const HANDLE snapshot = toolhelp::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (!snapshot || snapshot == INVALID_HANDLE_VALUE)
        return records;
    PROCESSENTRY32 entry{};
    // Process32First expects the caller to give the record's size first.
    entry.dwSize = sizeof entry;
    for (BOOL more = toolhelp::Process32First(snapshot, &entry); more;
         more = toolhelp::Process32Next(snapshot, &entry))
        records.push_back(entry);
    CloseHandle(snapshot);
    return records;
}
