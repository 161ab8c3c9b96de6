#pragma once
// A ribbon command button in the Office 2007 manner: flat until the pointer is over
// it, then lit with the hot glow, and with the pressed glow while held down. It shows
// a 32 by 32 picture at its left with its caption beside it (wrapped onto two lines
// when it does not fit) and, optionally, a notes line below the caption. A '&' in the
// caption marks its access key. Its focus is drawn while it is hot, and whenever the
// keyboard brought the focus to it.

#include "HotButton.h"
#include "Styler.h"
#include "SvgPicture.h"

class QAction;
class GlowButton : public HotButton {
    Q_OBJECT
public:
    // Where the picture's middle stands, across from the left edge.
    static constexpr int kPictureCentre = 4 + 16;

    GlowButton(const RibbonStyler &styler, QWidget *parent);
    ~GlowButton() override;

    // The pictures, as SVG resources: the normal one, the one shown while the pointer
    // is over the button, and the greyed one shown while it is disabled (when none is
    // given, the normal picture is drawn faded). Each is read when first drawn.
    void setPictures(const QString &normal, const QString &hot, const QString &disabled = {});

    // Shows the command's caption and runs the command when pressed. The button's
    // enabled state stays its own.
    void bindTo(QAction *command);

    // The line shown below the caption, in the ribbon's notes colour, Tahoma 9 px.
    void setNotes(const QString &notes);
    QString notes() const { return mNotes; }

    // The room the caption and the notes are centred in, right of the picture, clear of
    // it and of the right edge by small margins. Where a line needs more (a system's
    // font drawing it wider), the room is as wide as that line, taken from those margins;
    // where even the whole space beside the picture is too narrow, the caption or notes,
    // once set, grow the button to the right. Never cut.
    QRect textRoom() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintGlow(QPainter &painter) const;
    void paintPicture(QPainter &painter) const;
    void paintTexts(QPainter &painter) const;
    int textWidth() const;
    void growToTexts();
    PictureRenderer *currentPicture() const;

    const RibbonStyler &mStyler;
    SvgPicture mPicture;
    SvgPicture mHotPicture;
    SvgPicture mDisabledPicture;
    QString mNotes;
};
