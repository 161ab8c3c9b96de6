/*
 * Filters the events of the whole application to replace the plain tool tips of one window's
 * widgets with a single shared hint window. A tool tip request leads to showFor; a leave, hide,
 * press, key or wheel event can lead to hideHint. showNote uses the same hint window without a
 * pointer and lets a timer end it. mControl tells the two uses apart: set for a hint, null for a
 * note.
 */
#include "OfficeHint.h"

#include "HintWindow.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace {
const char *const kTitleProperty = "hintTitle";
} // namespace

void setHintTitle(QWidget *widget, const QString &title)
{
    widget->setProperty(kTitleProperty, title);
}

QString hintTitle(const QWidget *widget)
{
    // A property never set reads as invalid, so an empty title set on purpose still wins over a
    // button's caption.
    const QVariant title = widget->property(kTitleProperty);
    if (title.isValid())
        return title.toString();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return withoutMnemonics(button->text());
    return {};
}

QString withoutMnemonics(const QString &caption)
{
    // "&&" stands for an ampersand; any other '&' marks the letter after it, and one at
    // the very end marks nothing.
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // The increment steps over the marker, so the character after it is copied unexamined:
        // "a&&b" keeps its second '&'.
        if (caption[i] == u'&' && ++i == caption.size())
            break;
        text += caption[i];
    }
    return text;
}

OfficeHint::OfficeHint(const RibbonStyler &styler, QWidget *window)
    : QObject(window), mWindow(window), mHintWindow(new HintWindow(styler, window)),
      mNoteTime(new QTimer(this))
{
    setObjectName(QStringLiteral("AdvOfficeHint1"));
    mHintWindow->setObjectName(QStringLiteral("AdvOfficeHint1Window"));
    mNoteTime->setSingleShot(true);
    connect(mNoteTime, &QTimer::timeout, this, &OfficeHint::hideHint);
    qApp->installEventFilter(this);
}

void OfficeHint::showNote(QWidget *control, const QString &title, const QString &notes, int msecs)
{
    // Not the hinted control: the note stays when the pointer leaves the control.
    mControl = nullptr;
    mHintWindow->showHintBy(title, notes,
                            QRect(control->mapToGlobal(QPoint(0, 0)), control->size()));
    // Name and description are set before the alert goes out, so that a screen reader answering it
    // finds the new text.
    mHintWindow->setAccessibleName(title);
    mHintWindow->setAccessibleDescription(notes);
    QAccessibleEvent alert(mHintWindow, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    mNoteTime->start(msecs);
}

// The window's own controls and those of the tool windows it owns.
bool OfficeHint::isOurs(const QWidget *widget) const
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (w == mWindow)
            return true;
    return false;
}

bool OfficeHint::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto *widget = qobject_cast<QWidget *>(watched);
        // Returning false leaves the request to Qt's usual handling, as for widgets of other
        // windows.
        if (!widget || !isOurs(widget) || widget->toolTip().isEmpty())
            return false;
        showFor(widget, static_cast<QHelpEvent *>(event)->globalPos());
        return true;
    }
    case QEvent::Leave:
    case QEvent::Hide:
        // During a note mControl is null and matches no widget, so leaving a control does not end
        // the note.
        if (watched == mControl)
            hideHint();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        hideHint();
        break;
    default:
        break;
    }
    return false;
}

void OfficeHint::showFor(QWidget *control, QPoint globalPos)
{
    // A note's timer may still be running and would close this hint early.
    mNoteTime->stop();
    mControl = control;
    mHintWindow->showHint(hintTitle(control), control->toolTip(), globalPos);
}

void OfficeHint::hideHint()
{
    mNoteTime->stop();
    mHintWindow->setAccessibleName({});
    mHintWindow->setAccessibleDescription({});
    if (mHintWindow->isVisible())
        mHintWindow->hide();
    mControl = nullptr;
}
