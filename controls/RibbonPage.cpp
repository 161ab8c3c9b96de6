/*
 * Creates tool bars as children of the page and paints its body as a filled, bordered shape with
 * slightly rounded corners.
 */
#include "RibbonPage.h"

#include "ToolBar.h"

#include <QPainter>

ToolBar *RibbonPage::addToolBar(const QString &objectName, const QString &caption,
                                const QRect &place)
{
    return placed(new ToolBar(styler(), caption, this), objectName, place);
}

void RibbonPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintRoundedBody(painter, rect(), 2, colours().page, colours().pageBorder);
}
