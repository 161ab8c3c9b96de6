/*
 * Paints one letter in a box of fixed size that starts hidden and lets mouse events through to
 * whatever lies under it.
 */
#include "KeyTip.h"

#include "Fonts.h"
#include "StyledPanel.h"

#include <QPainter>

namespace {
constexpr QSize kSize{15, 16};
} // namespace

KeyTip::KeyTip(const RibbonStyler &styler, QChar key, QWidget *parent)
    : QWidget(parent), mStyler(styler), mKey(key)
{
    setObjectName(QStringLiteral("KeyTip") + key);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(fonts::tahoma(11, true));
    resize(kSize);
    // An explicit hide keeps the child hidden when its parent is shown.
    hide();
    connect(&mStyler, &Styler::changed, this, qOverload<>(&QWidget::update));
}

void KeyTip::showBelow(QPoint point)
{
    // A width of 15 gives an offset of 7, so a point at 100 puts the box on 93 to 107, its middle
    // column on the point.
    move(point.x() - width() / 2, point.y());
    raise();
    show();
}

void KeyTip::paintEvent(QPaintEvent *)
{
    const HintPalette &palette = mStyler.palette().hint;
    QPainter painter(this);
    paintRoundedBody(painter, rect(), 2, palette.keyTip, palette.border);
    painter.setPen(palette.title);
    painter.drawText(rect(), Qt::AlignCenter, QString(mKey));
}
