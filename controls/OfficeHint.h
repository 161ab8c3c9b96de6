#pragma once
// AdvOfficeHint1: shows every hint of the window (and of its floating tool bars) in the
// office-style hint window instead of the plain tool tip. A control's hint text
// (toolTip()) is the hint's notes; its title is the one given with setHintTitle, or
// else a button's caption. The hint appears after the platform's usual tool tip delay
// and goes when the pointer leaves the control, on any click or key, or when the
// control goes away. The window may also show a note of its own by a control.

#include "Styler.h"

#include <QObject>
#include <QPointer>

class HintWindow;
class QTimer;
class QWidget;

// Gives widget a hint title, shown in bold above its hint text.
void setHintTitle(QWidget *widget, const QString &title);
// The title widget's hint shows: the one set, else a button's caption without its
// access key marker, else none.
QString hintTitle(const QWidget *widget);
// A caption as it reads, without its access key markers: "&Refresh" is "Refresh", and
// "Tom && Jerry" is "Tom & Jerry".
QString withoutMnemonics(const QString &caption);

class OfficeHint : public QObject {
    Q_OBJECT
public:
    OfficeHint(const RibbonStyler &styler, QWidget *window);

    // The hint window, shown or not.
    HintWindow *hintWindow() const { return mHintWindow; }
    // The control whose hint shows; none when hidden.
    QWidget *hintedControl() const { return mControl; }

    // Tells something about control without the pointer on it: notes under title in the
    // hint window just below the control, for msecs or until the next click, key or
    // wheel turn, whichever comes first. Announced to assistive technology as an alert.
    void showNote(QWidget *control, const QString &title, const QString &notes, int msecs);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isOurs(const QWidget *widget) const;
    void showFor(QWidget *control, QPoint globalPos);
    void hideHint();

    QWidget *mWindow;
    HintWindow *mHintWindow;
    QPointer<QWidget> mControl;
    QTimer *mNoteTime;
};
