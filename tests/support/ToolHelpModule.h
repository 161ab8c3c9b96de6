#pragma once
// The built ToolHelp module, loaded by its path as the program binds it, with the
// switch that points its reader at a fixture tree. Going out of scope restores /proc
// and the default module name, so one test's choice never leaks into the next.

#include "platform/winapi.h"

#include <string>
#include <vector>

class ToolHelpModule {
public:
    ToolHelpModule();
    ~ToolHelpModule();
    ToolHelpModule(const ToolHelpModule &) = delete;
    ToolHelpModule &operator=(const ToolHelpModule &) = delete;

    // Whether the module and its ZembrotToolHelpSetRoot were found.
    bool loaded() const { return mSetRoot != nullptr; }
    // Reads processes from root from now on; an empty root means /proc.
    void setRoot(const std::string &root);

private:
    void *mHandle = nullptr;
    void (*mSetRoot)(const char *) = nullptr;
};

// The fixture /proc tree under tests/data.
std::string fixtureProcRoot();

// Every record of one snapshot, walked as the program walks it:
// CreateToolhelp32Snapshot, Process32First, Process32Next until FALSE, CloseHandle.
std::vector<PROCESSENTRY32> walkSnapshot();
