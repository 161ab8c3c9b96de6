#pragma once
// The identifiers a row may carry that name no single process, or none at all, with
// what ending them must come to. None of them may reach a signal call.

#include "Termination.h"

#include <vector>

#include <sys/types.h>

struct GuardedIdentifier {
    const char *what;
    DWORD id;
    termination::Outcome outcome;
};

// groupLeader: a process group of the test's, which the negative identifier names.
inline std::vector<GuardedIdentifier> guardedIdentifiers(pid_t groupLeader, long pidMax)
{
    using termination::Outcome;
    return {
        {"0", 0, Outcome::Invalid},
        {"0xFFFFFFFF (-1, every process)", 0xFFFFFFFFu, Outcome::Invalid},
        {"2^31", 0x80000000u, Outcome::Invalid},
        {"the watchdog's group as a negative identifier",
         static_cast<DWORD>(-static_cast<long>(groupLeader)), Outcome::Invalid},
        {"pid_max", static_cast<DWORD>(pidMax), Outcome::Gone},
        {"pid_max + 1", static_cast<DWORD>(pidMax + 1), Outcome::Gone},
        {"2^31 - 1", 0x7FFFFFFFu, Outcome::Gone},
    };
}
