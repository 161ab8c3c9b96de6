#include "DisplayName.h"

#include "platform/winapi.h"

namespace displayname {
namespace {

QString withVisibleControls(QString text)
{
    for (QChar &c : text) {
        if (c.unicode() < 0x20)
            c = QChar(0x2400 + c.unicode());
        else if (c.unicode() == 0x7F)
            c = QChar(0x2421);
    }
    return text;
}

} // namespace

QString of(const PROCESSENTRY32 &entry)
{
    const auto text = exeFileText(entry);
    if constexpr (platform::kRecordHoldsPath) {
        const auto name = lastComponent(text, GetACP());
        return withVisibleControls(
            QString::fromLocal8Bit(name.data(), static_cast<qsizetype>(name.size())));
    } else {
        const auto name = asWritten(text);
        return withVisibleControls(
            QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    }
}

} // namespace displayname
