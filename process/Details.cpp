/*
 * Formats a process entry's fields as decimal text.
 */
#include "Details.h"

namespace details {

std::array<QString, kFieldCount> texts(const PROCESSENTRY32 &e)
{
    const auto u = [](DWORD v) { return QString::number(static_cast<quint32>(v)); };
    // The heap ID is pointer-sized, so a 64-bit build shows only its low 32 bits: 0x100000002
    // reads 2.
    return {u(e.dwFlags),
            u(e.cntUsage),
            u(e.th32ProcessID),
            u(static_cast<DWORD>(e.th32DefaultHeapID)),
            u(e.th32ModuleID),
            u(e.cntThreads),
            u(e.th32ParentProcessID),
            QString::number(static_cast<qint32>(e.pcPriClassBase))};
}

} // namespace details
