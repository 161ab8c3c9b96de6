/*
 * Keeps a flag for the pointer being over the button, repainting on each change.
 */
#include "HotButton.h"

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
