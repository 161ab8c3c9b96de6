/*
 * Shows three fixed panels, the last of them a clock. The panels are labels laid out once by
 * createPanels, and paintEvent draws the lines between them from the same widths. A repeating
 * timer calls showTime, which touches the clock's label only when its text differs. The panels
 * must exist before applyColours and showTime run, since both use them without a null check.
 */
#include "StatusBar.h"

#include "OfficeHint.h"
#include "StyledPanel.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>

#include <ctime>

namespace {
constexpr int kPadding = 4;
}

StatusBar::StatusBar(const StatusBarStyler &styler, ClockFormat clockFormat, QWidget *parent)
    : QWidget(parent), mStyler(styler), mClockFormat(clockFormat)
{
    setAccessibleName(QStringLiteral("Status bar"));
    createPanels();
    applyColours();
    connect(&mStyler, &Styler::changed, this, &StatusBar::applyColours);

    mClockTimer = new QTimer(this);
    mClockTimer->setInterval(kClockIntervalMs);
    connect(mClockTimer, &QTimer::timeout, this, &StatusBar::showTime);
    mClockTimer->start();
    showTime();
}

void StatusBar::createPanels()
{
    static constexpr std::array<Qt::Alignment::Int, 3> kAlignment{Qt::AlignLeft | Qt::AlignVCenter,
                                                                  Qt::AlignCenter, Qt::AlignCenter};
    int left = 0;
    for (std::size_t i = 0; i < mPanels.size(); ++i) {
        auto *panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setAlignment(Qt::Alignment(kAlignment[i]));
        panel->setIndent(kPadding);
        // Process names are arbitrary bytes; none may be read as markup.
        panel->setTextFormat(Qt::PlainText);
        // Each panel starts where the one before ends: at 0, 150 and 350.
        panel->setGeometry(left, 0, kPanelWidths[i], kHeight);
        left += kPanelWidths[i];
        mPanels[i] = panel;
    }
}

void StatusBar::applyColours()
{
    for (QLabel *panel : mPanels)
        setTextColour(panel, mStyler.palette().text);
    update();
}

void StatusBar::showVersion(const QString &text, const QString &hintTitle, const QString &hintNote)
{
    mPanels[0]->setText(text);
    // OfficeHint takes the note from the tool tip and the title from the property set next; with
    // an empty note no hint shows.
    mPanels[0]->setToolTip(hintNote);
    setHintTitle(mPanels[0], hintTitle);
}

void StatusBar::showProcessName(const QString &name)
{
    mPanels[1]->setText(name);
}

QString StatusBar::version() const
{
    return mPanels[0]->text();
}

QString StatusBar::processName() const
{
    return mPanels[1]->text();
}

QString StatusBar::clock() const
{
    return mPanels[2]->text();
}

void StatusBar::setClockLocale(const QLocale &locale)
{
    mClockLocale = locale;
    // Forgetting the second gets showTime past its early return; otherwise the old locale's text
    // would stay until the second changes.
    mClockSecond = -1;
    showTime();
}

void StatusBar::showTime()
{
    // Most ticks fall in the second already shown. Reading the local time looks the
    // time zone up again each time, so it is read only once the second has changed
    // (zone offsets change on whole seconds too).
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // With a tick every 100 ms, about nine in ten end here.
    if (now.tv_sec == mClockSecond)
        return;
    mClockSecond = now.tv_sec;
    const QString text = mClockFormat(QTime::currentTime(), mClockLocale);
    // A format without seconds gives the same text for up to a minute, and the label is then left
    // alone.
    if (text != mPanels[2]->text())
        mPanels[2]->setText(text);
}

void StatusBar::paintEvent(QPaintEvent *)
{
    const StatusBarPalette &palette = mStyler.palette();
    QPainter painter(this);
    painter.fillRect(rect(), palette.body.over(rect()));
    painter.setPen(palette.separator);
    painter.drawLine(0, 0, width(), 0);
    int x = 0;
    for (int panelWidth : kPanelWidths) {
        x += panelWidth;
        // Draws in the last pixel column of each panel, x = 149, 349 and 415, leaving 3 pixels
        // free above and below.
        painter.drawLine(x - 1, 3, x - 1, height() - 4);
    }
}
