#pragma once
// Ending the process a row recorded.

#include "platform/win32types.h"

namespace termination {

enum class Outcome {
    Ended,   // the signal to end it was delivered
    Gone,    // no such process, or not the one the snapshot listed under that identifier
    Denied,  // the user may not end it, or the system refuses to act on it from here
    Invalid, // the identifier names no single process (0, or at or above 2^31)
    Failed,  // the system lacked what it needed to act (descriptors, memory) or failed
             // otherwise; the process was not touched and may well still run
};

// Opens the process with terminate access, ends it at once with exit code 0 and
// closes the handle. Then waits up to waitMs for it to be gone, so that a refresh
// right after no longer lists an ordinary process reaped by its parent; a process
// that outlives the wait is simply still listed.
Outcome terminate(DWORD processId, DWORD waitMs = 0);

} // namespace termination
