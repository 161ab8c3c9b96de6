#pragma once
// The creation time of every process the latest snapshot listed, so that a process
// opened for termination can be checked to be the one the snapshot listed and not a
// later one that took over its identifier. Part of the Windows layer only.

#include "../win32types.h"

#include <cstdint>
#include <optional>

namespace platform::windows {

// When a process was created, as GetProcessTimes gives it: 100 ns units since 1601.
using CreationTime = std::uint64_t;

// The creation time of an open process (opened with PROCESS_QUERY_LIMITED_INFORMATION
// or more); nullopt when the system will not give it.
std::optional<CreationTime> creationTime(HANDLE process);

// Starts the register of a new process snapshot: the times recorded for the one
// before are dropped.
void beginSnapshot(HANDLE snapshot);

// Records the creation time of a process the snapshot listed, read now through a
// handle opened with PROCESS_QUERY_LIMITED_INFORMATION. Ignored for any snapshot but
// the latest; a process whose time cannot be read is recorded as unknown.
void recordListed(HANDLE snapshot, DWORD processId);

// The creation time the latest snapshot recorded for this identifier; nullopt when it
// listed no such process or could not read its time.
std::optional<CreationTime> listedCreationTime(DWORD processId);

// Replaces the time recorded for an identifier, for tests that stand in a process
// which took over an identifier after the snapshot.
void setListedCreationTime(DWORD processId, CreationTime time);

} // namespace platform::windows
