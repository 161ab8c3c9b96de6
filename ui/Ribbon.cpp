/*
 * Paints the caption line and the tab strip from the styler's current palette, and turns a left
 * press in the caption area into a window move run by the window system. The styler is held by
 * reference, so it must outlive the ribbon.
 */
#include "Ribbon.h"

#include "RibbonPage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

Ribbon::Ribbon(const RibbonStyler &styler, QWidget *parent) : QWidget(parent), mStyler(styler)
{
    // The palette is read at each paint, so a repaint is enough to show a new style.
    connect(&mStyler, &Styler::changed, this, qOverload<>(&QWidget::update));
}

RibbonPage *Ribbon::addPage(const QString &objectName, const QString &caption, const QRect &place)
{
    return placed(new RibbonPage(mStyler, caption, this), objectName, place);
}

void Ribbon::paintEvent(QPaintEvent *)
{
    const RibbonPalette &palette = mStyler.palette();
    QPainter painter(this);
    const QRect captionLine(0, 0, width(), kCaptionLineHeight);
    painter.fillRect(captionLine, palette.captionLine.over(captionLine));
    painter.fillRect(QRect(0, kCaptionLineHeight, width(), height() - kCaptionLineHeight),
                     palette.tabStrip);
    painter.setPen(palette.captionText);
    painter.drawText(captionLine, Qt::AlignCenter, window()->windowTitle());
}

// A press at y 52 can move the window, one at 53 cannot. Where there is no native window yet, or
// the platform declines the move, the press gets the default handling.
void Ribbon::mousePressEvent(QMouseEvent *event)
{
    // The window has no system caption, so the ribbon's caption area moves it.
    if (event->button() == Qt::LeftButton && event->position().y() < kCaptionAreaHeight &&
        window()->windowHandle() && window()->windowHandle()->startSystemMove()) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}
