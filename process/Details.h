#pragma once
// The eight recorded fields of a process entry as the details box shows them.

#include "platform/win32types.h"

#include <QString>
#include <array>

namespace details {

// The fields in the order their labels are written: flags, usage count, process ID,
// default heap ID, module ID, thread count, parent process ID, base priority. Each is
// plain decimal without grouping or padding: unsigned for the 32-bit unsigned fields
// (0 to 2^32 - 1), signed two's complement for the base priority.
inline constexpr int kFieldCount = 8;
std::array<QString, kFieldCount> texts(const PROCESSENTRY32 &entry);

} // namespace details
