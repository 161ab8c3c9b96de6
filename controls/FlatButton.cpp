/*
 * Paints a flat button that shows either its caption or a small drawn glyph. The colours given to
 * setColours are kept as copies, and each paint picks a face and an ink from them by the button's
 * state: pressed, hot or at rest.
 */
#include "FlatButton.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kRadius = 3;
constexpr int kGlyphSize = 8;
} // namespace

FlatButton::FlatButton(Glyph glyph, QWidget *parent) : HotButton(parent), mGlyph(glyph)
{
    // Only a captioned button can be reached by keyboard; clicking a glyph button leaves the focus
    // where it was.
    setFocusPolicy(glyph == Glyph::Text ? Qt::StrongFocus : Qt::NoFocus);
}

void FlatButton::setColours(const QColor &ink, const QColor &hotInk, const QColor &hot,
                            const QColor &pressed, const QColor &rest, const QColor &restBorder)
{
    mInk = ink;
    mHotInk = hotInk;
    mHotFace = hot;
    mPressedFace = pressed;
    mRestFace = rest;
    mRestBorder = restBorder;
    update();
}

void FlatButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath face;
    // The half pixel inset centres the one pixel outline on whole pixels, so antialiasing does not
    // blur it.
    face.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    // Keyboard focus looks the same as hovering. At rest, an invalid rest colour means that no
    // face or border is drawn.
    const bool onFace = isDown() || isHot() || (mGlyph == Glyph::Text && hasFocus());
    if (onFace) {
        painter.fillPath(face, isDown() ? mPressedFace : mHotFace);
        painter.setPen(mPressedFace);
        painter.drawPath(face);
    } else if (mRestFace.isValid()) {
        painter.fillPath(face, mRestFace);
        painter.setPen(mRestBorder);
        painter.drawPath(face);
    }
    paintGlyph(painter, onFace ? mHotInk : mInk);
}

void FlatButton::paintGlyph(QPainter &painter, const QColor &ink) const
{
    if (mGlyph == Glyph::Text) {
        painter.setPen(ink);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
        return;
    }
    // Centres the glyph: in a button 20 pixels wide it spans x = 6 to 14.
    const QRectF box(QPointF(width() - kGlyphSize, height() - kGlyphSize) / 2.0,
                     QSizeF(kGlyphSize, kGlyphSize));
    painter.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::SquareCap));
    if (mGlyph == Glyph::Minimize) {
        painter.drawLine(QLineF(box.left(), box.bottom(), box.right(), box.bottom()));
    } else {
        painter.drawLine(box.topLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomLeft());
    }
}
