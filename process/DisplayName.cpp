#include "DisplayName.h"

#include "platform/winapi.h"

namespace displayname {

QString of(const PROCESSENTRY32 &entry)
{
    const auto text = exeFileText(entry);
    if constexpr (platform::kRecordHoldsPath) {
        const auto name = lastComponent(text, GetACP());
        return QString::fromLocal8Bit(name.data(), static_cast<qsizetype>(name.size()));
    } else {
        const auto name = asWritten(text);
        return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    }
}

} // namespace displayname
