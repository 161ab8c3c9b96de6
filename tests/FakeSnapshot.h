/*
 * Serves entries to ToolHelpCalls::walk from a vector instead of the system. The closures from
 * calls() share one State with the object: createSnapshot rewinds its position, and first and next
 * both go to read, which moves it on.
 */
#pragma once
// A snapshot made of given records, for the window's refresh: counts the snapshots
// taken and can raise a failure when a given entry is about to be read.

#include "ToolHelpCalls.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

struct FakeProcess {
    std::string name;
    DWORD processId = 0;
    DWORD parentId = 1;
    DWORD threads = 1;
    LONG priority = 20;
    DWORD flags = 0;
};

inline PROCESSENTRY32 entryOf(const FakeProcess &process)
{
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    entry.th32ProcessID = process.processId;
    entry.th32ParentProcessID = process.parentId;
    entry.cntThreads = process.threads;
    entry.pcPriClassBase = process.priority;
    entry.dwFlags = process.flags;
    // The entry starts zeroed and its last byte is never written, so a longer name is cut and
    // still ends in NUL.
    std::strncpy(entry.szExeFile, process.name.c_str(), MAX_PATH - 1);
    return entry;
}

class FakeSnapshot {
public:
    std::vector<FakeProcess> processes;
    // Reading the entry at this position raises std::bad_alloc; -1 never.
    int raiseAt = -1;
    int snapshotsTaken = 0;

    ToolHelpCalls calls()
    {
        // The closures keep State alive but reach the object through a plain pointer, so it must
        // outlive them.
        auto state = mState;
        state->owner = this;
        return {[state](DWORD, DWORD) {
                    ++state->owner->snapshotsTaken;
                    state->position = 0;
                    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(7));
                },
                [state](HANDLE, PROCESSENTRY32 *entry) { return state->owner->read(entry); },
                [state](HANDLE, PROCESSENTRY32 *entry) { return state->owner->read(entry); },
                [](HANDLE) { return TRUE; }};
    }

private:
    struct State {
        FakeSnapshot *owner = nullptr;
        int position = 0;
    };
    BOOL read(PROCESSENTRY32 *entry)
    {
        // With raiseAt 2, two entries are handed over and the third read throws, even if only two
        // processes are listed.
        const int at = mState->position++;
        if (at == raiseAt)
            throw std::bad_alloc();
        if (at >= static_cast<int>(processes.size()))
            return FALSE;
        *entry = entryOf(processes[static_cast<std::size_t>(at)]);
        return TRUE;
    }
    std::shared_ptr<State> mState = std::make_shared<State>();
};
