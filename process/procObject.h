#pragma once
// The record holder attached to each row of the process list: one copy of all 296
// bytes of a process entry, frozen at the moment of the snapshot. It never refers to
// the running process.

#include "platform/win32types.h"

class procObject {
public:
    explicit procObject(const PROCESSENTRY32 &entry);
    ~procObject();
    procObject(const procObject &other);
    procObject &operator=(const procObject &other) = default;

    // Replaces the held record by a copy of entry.
    void SetEntry(const PROCESSENTRY32 &entry);
    // A copy of the held record.
    PROCESSENTRY32 Entry() const;

    // How many procObjects exist right now; lets tests see that rows free theirs.
    static long liveCount();

private:
    PROCESSENTRY32 mEntry{};
};
