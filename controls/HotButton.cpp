#include "HotButton.h"

#include <QEvent>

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
