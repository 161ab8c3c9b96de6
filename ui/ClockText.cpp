/*
 * Builds the whole text from one time value.
 */
#include "ClockText.h"

QString clockText(QTime time, const QLocale &locale)
{
    if (!time.isValid())
        return {};
    // Remainder 0 (hours 0 and 12) shows as 12; 13 shows as 1.
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QStringLiteral("%1:%2:%3%4")
        .arg(hour)
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second())
        .arg(time.hour() < 12 ? locale.amText() : locale.pmText());
}
