#pragma once
// The status bar clock's text.

#include <QLocale>
#include <QString>
#include <QTime>

// The time as "h:mm:sampm": the hour on the 12-hour clock without a leading zero (12
// for noon and midnight), the minutes with two digits, the seconds without a leading
// zero, then the locale's AM or PM designator as the locale writes it, with no space.
// An invalid time gives an empty text.
QString clockText(QTime time, const QLocale &locale);
