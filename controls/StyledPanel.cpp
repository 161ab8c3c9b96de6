#include "StyledPanel.h"

#include "Fonts.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

StyledPanel::StyledPanel(const RibbonStyler &styler, const QString &caption, QWidget *parent)
    : QWidget(parent), mStyler(styler), mCaption(caption)
{
    setAccessibleName(caption);
    connect(&mStyler, &Styler::changed, this, qOverload<>(&QWidget::update));
}

void paintRoundedBody(QPainter &painter, const QRect &rect, qreal radius, const Gradient &fill,
                      const QColor &border)
{
    // Keeps the caller's pen and render hints as they were.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(frame, radius, radius);
    painter.fillPath(outline, fill.over(frame));
    painter.setPen(border);
    painter.drawPath(outline);
    painter.restore();
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    // Only the text's roles become the widget's own; every other colour, the face behind
    // the text among them, goes on following its parent's and the desktop's.
    QPalette palette = widget->palette();
    palette.setResolveMask(0);
    palette.setColor(QPalette::WindowText, colour);
    // A label on the button face draws with the button's text colour, not WindowText.
    palette.setColor(widget->foregroundRole(), colour);
    widget->setPalette(palette);
}

QLabel *windowColourLabel(const RibbonStyler &styler, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(fonts::tahoma(12, true));
    label->setAutoFillBackground(true);
    label->setBackgroundRole(QPalette::Base);
    const auto applyColour = [label, &styler] {
        setTextColour(label, styler.palette().windowText);
    };
    applyColour();
    QObject::connect(&styler, &Styler::changed, label, applyColour);
    return label;
}

QLabel *grownToText(QLabel *label, Qt::Alignment anchor)
{
    const QRect place = label->geometry();
    // Only ever grows: each dimension is the larger of the present one and the size hint's.
    const QSize size = place.size().expandedTo(label->sizeHint());
    // With AlignRight the right edge stays put: a label at 100, 50 wide and needing 70, moves to
    // 100 + 50 - 70 = 80.
    const int left = anchor & Qt::AlignRight ? place.x() + place.width() - size.width() : place.x();
    label->setGeometry(left, place.y(), size.width(), size.height());
    return label;
}
