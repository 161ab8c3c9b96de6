#include "HotButton.h"

#include <QCursor>
#include <QEvent>
#include <QKeyEvent>

void HotButton::resetLook()
{
    setDown(false);
    mHot = isVisible() && rect().contains(mapFromGlobal(QCursor::pos()));
    update();
}

void HotButton::enterEvent(QEnterEvent *event)
{
    mHot = true;
    update();
    QAbstractButton::enterEvent(event);
}

void HotButton::leaveEvent(QEvent *event)
{
    mHot = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void HotButton::changeEvent(QEvent *event)
{
    // A disabled button gets no leave event when the pointer moves off it.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        mHot = false;
    QAbstractButton::changeEvent(event);
}

void HotButton::focusInEvent(QFocusEvent *event)
{
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        mFocusCue = true;
        break;
    case Qt::MouseFocusReason:
        mFocusCue = false;
        break;
    default:
        // Focus that comes back from a popup or another window keeps the cue it had.
        break;
    }
    QAbstractButton::focusInEvent(event);
}

void HotButton::focusOutEvent(QFocusEvent *event)
{
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        mFocusCue = false;
    QAbstractButton::focusOutEvent(event);
}

void HotButton::mousePressEvent(QMouseEvent *event)
{
    mFocusCue = false;
    QAbstractButton::mousePressEvent(event);
}

void HotButton::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!event->isAutoRepeat())
            click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
