/*
 * Paints the panel's rounded body, then centres the caption over its top 28 pixels, reading the
 * colours afresh on each paint.
 */
#include "WorkingPanel.h"

#include "Fonts.h"

#include <QPainter>

namespace {
constexpr qreal kRadius = 10;
constexpr int kCaptionHeight = 28;
} // namespace

void WorkingPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintRoundedBody(painter, rect(), kRadius, colours().workingPanel,
                     colours().workingPanelBorder);
    painter.setFont(fonts::tahoma(16));
    painter.setPen(colours().workingPanelCaption);
    painter.drawText(QRect(0, 0, width(), kCaptionHeight), Qt::AlignCenter, caption());
}
