#pragma once
// The Office-style status bar along the bottom of the window, with three panels: the
// version text (whose hint carries a title and a note), the name of the process last
// shown, and a clock that keeps itself current in the text its owner's format gives.

#include "Styler.h"

#include <QLocale>
#include <QTime>
#include <QWidget>
#include <array>

class QLabel;
class QTimer;

class StatusBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 19;
    static constexpr std::array<int, 3> kPanelWidths{150, 200, 66};
    // How often the clock looks at the time; it repaints only when its text changes.
    static constexpr int kClockIntervalMs = 100;

    // Writes a time for the clock panel in a locale.
    using ClockFormat = QString (*)(QTime time, const QLocale &locale);

    StatusBar(const StatusBarStyler &styler, ClockFormat clockFormat, QWidget *parent);

    // Panel 0: the version text; its hint shows the title above the note.
    void showVersion(const QString &text, const QString &hintTitle, const QString &hintNote);
    // Panel 1: the name of the process whose details are shown.
    void showProcessName(const QString &name);

    QString version() const;
    QString processName() const;
    QString clock() const;

    // The locale whose AM and PM designators the clock writes; the user's by default.
    void setClockLocale(const QLocale &locale);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void createPanels();
    void applyColours();
    void showTime();

    const StatusBarStyler &mStyler;
    std::array<QLabel *, 3> mPanels{};
    ClockFormat mClockFormat;
    QTimer *mClockTimer = nullptr;
    QLocale mClockLocale;
    // The second of the time the clock shows, in seconds since the epoch; -1 for none.
    long long mClockSecond = -1;
};
