/*
 * Paints a group's rounded body, then the caption band over it, then the caption text on top.
 */
#include "ToolBar.h"

#include <QPainter>

namespace {
constexpr int kBandHeight = 16;
constexpr qreal kRadius = 3;
} // namespace

QRect ToolBar::captionBand() const
{
    // At height 90 the band covers rows 73 to 88, leaving row 89 for the border.
    return {1, height() - kBandHeight - 1, width() - 2, kBandHeight};
}

void ToolBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintRoundedBody(painter, rect(), kRadius, colours().toolBar, colours().toolBarBorder);
    const QRect band = captionBand();
    painter.fillRect(band.adjusted(1, 0, -1, 0), colours().toolBarCaptionBand.over(band));
    painter.setPen(colours().toolBarCaptionText);
    painter.drawText(band, Qt::AlignCenter, caption());
}
