/*
 * Paints a menu entry straight from the styler's palette on each repaint, so a change of look
 * needs no more than the update() that the styler's signal triggers.
 */
#include "MenuItem.h"

#include <QAction>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kMargin = 4;
constexpr qreal kRadius = 2;
} // namespace

MenuItem::MenuItem(const MenuStyler &styler, QAction *command, const QString &picture,
                   QWidget *parent)
    : HotButton(parent), mStyler(styler), mPicture(picture)
{
    setText(command->text());
    setAccessibleName(command->text());
    setFocusPolicy(Qt::StrongFocus);
    connect(&mStyler, &Styler::changed, this, qOverload<>(&QWidget::update));
}

MenuItem::~MenuItem() = default;

void MenuItem::paintEvent(QPaintEvent *)
{
    const MenuPalette &palette = mStyler.palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A press counts too, and below it outranks hover and focus: a focused entry held down fills
    // with itemPressed, not itemHot.
    const bool onFace = isHot() || hasFocus() || isDown();
    if (onFace) {
        QPainterPath face;
        face.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
        painter.fillPath(face, isDown() ? palette.itemPressed : palette.itemHot);
        painter.setPen(palette.itemPressed);
        painter.drawPath(face);
    }
    if (PictureRenderer *picture = mPicture.get())
        picture->render(&painter, QRectF(kMargin, (height() - kPicture) / 2.0, kPicture, kPicture));
    painter.setPen(onFace ? palette.itemHotText : palette.text);
    // The text starts at x = 4 + 24 + 12 = 40, leaving three margins between picture and caption.
    painter.drawText(rect().adjusted(kMargin + kPicture + 3 * kMargin, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}
