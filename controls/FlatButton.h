#pragma once
// A flat button of the Office 2007 look, as the caption line's Minimize and Close and
// the application menu's bottom strip use it: nothing but its glyph or caption until
// the pointer is over it, then a rounded face in the hot colour, and in the pressed
// colour while held down.

#include "HotButton.h"

#include <QColor>

class FlatButton : public HotButton {
    Q_OBJECT
public:
    // What the button shows: a caption-line glyph, or its text.
    enum class Glyph { Text, Minimize, Close };

    FlatButton(Glyph glyph, QWidget *parent);

    // The colours of the glyph or text at rest and over the hot and pressed faces, of
    // those faces, and the face and border it shows at rest (none when invalid); the
    // owner sets them again whenever its styler's palette changes.
    void setColours(const QColor &ink, const QColor &hotInk, const QColor &hot,
                    const QColor &pressed, const QColor &rest = {}, const QColor &restBorder = {});

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintGlyph(QPainter &painter, const QColor &ink) const;

    Glyph mGlyph;
    QColor mInk;
    QColor mHotInk;
    QColor mHotFace;
    QColor mPressedFace;
    QColor mRestFace;
    QColor mRestBorder;
};
