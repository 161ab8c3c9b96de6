#include "DisplayName.h"

#include "platform/winapi.h"

#include <algorithm>

namespace displayname {
namespace {

QString withLineBreaksEscaped(const QString &text)
{
    const auto breaksTheLine = [](QChar c) {
        return c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
               c.category() == QChar::Separator_Paragraph;
    };
    if (std::none_of(text.begin(), text.end(), breaksTheLine))
        return text;
    QString shown;
    shown.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (!breaksTheLine(c)) {
            shown += c;
            continue;
        }
        switch (c.unicode()) {
        case '\n':
            shown += QLatin1String("\\n");
            break;
        case '\t':
            shown += QLatin1String("\\t");
            break;
        case '\r':
            shown += QLatin1String("\\r");
            break;
        default:
            shown += c.unicode() < 0x100
                         ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                         : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        }
    }
    return shown;
}

} // namespace

QString of(const PROCESSENTRY32 &entry)
{
    const auto text = exeFileText(entry);
    if constexpr (platform::kRecordHoldsPath) {
        const auto name = lastComponent(text, GetACP());
        return withLineBreaksEscaped(
            QString::fromLocal8Bit(name.data(), static_cast<qsizetype>(name.size())));
    } else {
        const auto name = asWritten(text);
        return withLineBreaksEscaped(
            QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    }
}

} // namespace displayname
