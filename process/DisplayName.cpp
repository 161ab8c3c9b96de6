#include "DisplayName.h"

#include "platform/winapi.h"

#include <QStringDecoder>

#include <utility>

namespace displayname {
namespace {

// Characters that break the row's line or change how the rest of it reads without
// showing anything themselves: control characters, line and paragraph separators, and
// format characters (bidirectional overrides and isolates, zero-width characters, tags),
// with which a name could read as another name.
bool escaped(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// The code point at i (a surrogate pair read as one) and how many QChars it takes.
std::pair<char32_t, qsizetype> codePointAt(const QString &text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return {QChar::surrogateToUcs4(c, text.at(i + 1)), 2};
    return {c.unicode(), 1};
}

QString withEscapes(const QString &text)
{
    qsizetype first = 0;
    while (first < text.size()) {
        const auto [c, length] = codePointAt(text, first);
        if (escaped(c))
            break;
        first += length;
    }
    if (first == text.size())
        return text;
    QString shown = text.left(first);
    for (qsizetype i = first; i < text.size();) {
        const auto [c, length] = codePointAt(text, i);
        if (!escaped(c)) {
            shown += QStringView(text).mid(i, length);
        } else if (c == '\n') {
            shown += QLatin1String("\\n");
        } else if (c == '\t') {
            shown += QLatin1String("\\t");
        } else if (c == '\r') {
            shown += QLatin1String("\\r");
        } else {
            const auto code = static_cast<uint>(c);
            shown += c < 0x100     ? QStringLiteral("\\x%1").arg(code, 2, 16, QLatin1Char('0'))
                     : c < 0x10000 ? QStringLiteral("\\u%1").arg(code, 4, 16, QLatin1Char('0'))
                                   : QStringLiteral("\\U%1").arg(code, 8, 16, QLatin1Char('0'));
        }
        i += length;
    }
    return shown;
}

} // namespace

QString of(const PROCESSENTRY32 &entry)
{
    const auto text = exeFileText(entry);
    if constexpr (platform::kRecordHoldsPath) {
        const auto name = lastComponent(text, GetACP());
        return withEscapes(
            QString::fromLocal8Bit(name.data(), static_cast<qsizetype>(name.size())));
    } else {
        // The module writes names, never paths, and kernel-thread names hold '/' and
        // ':', so the name is shown as written. A leading byte-order mark is part of the
        // name, not a mark to drop: dropped, a name would read as the same name without
        // it. Stateless: a sequence cut short at the end is replaced, not held for more
        // input.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom |
                                                         QStringDecoder::Flag::Stateless);
        return withEscapes(
            decoder(QByteArrayView(text.data(), static_cast<qsizetype>(text.size()))));
    }
}

QString Names::of(const PROCESSENTRY32 &entry)
{
    const std::string_view bytes = exeFileText(entry);
    if (const auto made = mMade.find(bytes); made != mMade.end())
        return made->second;
    QString text = displayname::of(entry);
    mMade.emplace(bytes, text);
    return text;
}

} // namespace displayname
