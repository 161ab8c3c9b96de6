/*
 * Paints a ribbon button in layers (glow, picture, texts, focus frame) and widens it until its
 * texts fit. Setting the caption or the notes measures the texts and may resize the button;
 * painting places them from the same measurement, so size and layout agree. Hot, pressed and
 * disabled states are looked up at paint time and choose the glow, the picture and the text
 * colours. Colours are read from the styler at each paint, so a palette change needs just a
 * repaint, and the styler must outlive the button.
 */
#include "GlowButton.h"

#include "Fonts.h"

#include <QAction>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
// The header's kPictureCentre repeats kMargin plus half of kPicture as 4 + 16, so change them
// together.
constexpr int kPicture = 32;
constexpr int kMargin = 4;
constexpr int kRightMargin = 2;
// The texts' room at its widest still keeps a pixel clear of the picture.
constexpr int kBesidePicture = kMargin + kPicture + 1;
constexpr int kCaptionFlags = Qt::TextShowMnemonic | Qt::TextWordWrap | Qt::AlignHCenter;
constexpr qreal kRadius = 3;
// The glow's upper half ends here, as a share of the button's height.
constexpr qreal kUpperShare = 0.42;
} // namespace

GlowButton::GlowButton(const RibbonStyler &styler, QWidget *parent)
    : HotButton(parent), mStyler(styler)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::ArrowCursor);
    connect(&mStyler, &Styler::changed, this, qOverload<>(&QWidget::update));
}

GlowButton::~GlowButton() = default;

void GlowButton::setPictures(const QString &normal, const QString &hot, const QString &disabled)
{
    mPicture = SvgPicture(normal);
    mHotPicture = SvgPicture(hot);
    mDisabledPicture = SvgPicture(disabled);
    update();
}

void GlowButton::bindTo(QAction *command)
{
    setText(command->text());
    setAccessibleName(command->text());
    growToTexts();
    // The command is also the connection's context, so the connection ends when the command is
    // destroyed. The caption was copied above; a later change of the command's text does not reach
    // the button by itself.
    connect(this, &QAbstractButton::clicked, command, [command] { command->trigger(); });
}

void GlowButton::setNotes(const QString &notes)
{
    mNotes = notes;
    growToTexts();
    // When the button is already wide enough growToTexts does nothing, so the new notes need their
    // own repaint.
    update();
}

// The widest line of the caption, wrapped as in the room at its usual width, and of the
// notes.
int GlowButton::textWidth() const
{
    const QRect usual(0, 0, width() - kMargin - kPicture - kMargin - kRightMargin, height());
    // Wrapping breaks between words, so a single long word can still come out wider than the usual
    // room.
    int widest = QFontMetrics(font()).boundingRect(usual, kCaptionFlags, text()).width();
    if (!mNotes.isEmpty())
        widest = std::max(
            widest,
            QFontMetrics(fonts::tahoma(9)).boundingRect(usual, Qt::AlignHCenter, mNotes).width());
    return widest;
}

// At width 100 the usual room is 58 pixels from x 40. A 70-pixel text is 12 short: the room widens
// to 34..103, moves back to 30..99, and its left edge is then held at 37 to spare the picture. The
// 63 pixels left are too few, which is the case growToTexts prevents by widening the button to
// 107.
QRect GlowButton::textRoom() const
{
    QRect room(kMargin + kPicture + kMargin, 0,
               width() - kMargin - kPicture - kMargin - kRightMargin, height());
    const int shortfall = textWidth() - room.width();
    if (shortfall > 0) {
        // As wide as the text, about the same middle, within the space beside the picture.
        room.adjust(-shortfall / 2, 0, shortfall - shortfall / 2, 0);
        if (room.right() >= width())
            room.translate(width() - 1 - room.right(), 0);
        room.setLeft(std::max(room.left(), kBesidePicture));
    }
    return room;
}

// Grows and never shrinks: a shorter caption or note set later leaves the width as it is.
void GlowButton::growToTexts()
{
    const int needed = kBesidePicture + textWidth();
    if (needed > width())
        resize(needed, height());
}

void GlowButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isEnabled() && (isHot() || isDown()))
        paintGlow(painter);
    paintPicture(painter);
    paintTexts(painter);
    if (hasFocus() && (isHot() || showsFocusCue() || mStyler.palette().focusAlwaysShown)) {
        // Without antialiasing the one-pixel dots stay sharp. The system-colour palette sets
        // focusAlwaysShown, so there the frame follows the focus alone.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(mStyler.palette().buttonFocus, 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(2, 2, -3, -3));
    }
}

void GlowButton::paintGlow(QPainter &painter) const
{
    const GlowFace &face = isDown() ? mStyler.palette().buttonPressed : mStyler.palette().buttonHot;
    // The half-pixel inset puts the one-pixel border on pixel centres, so it is drawn crisp and
    // inside the button.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(frame, kRadius, kRadius);
    const qreal split = frame.top() + frame.height() * kUpperShare;
    const QRectF upper(frame.left(), frame.top(), frame.width(), split - frame.top());
    const QRectF lower(frame.left(), split, frame.width(), frame.bottom() - split);
    painter.save();
    // The two fills are plain rectangles; the clip rounds their corners. It is lifted before the
    // border is drawn, or it would cut off the outer half of that line.
    painter.setClipPath(outline);
    painter.fillRect(upper, face.upper.over(upper));
    painter.fillRect(lower, face.lower.over(lower));
    painter.restore();
    painter.setPen(face.border);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
}

PictureRenderer *GlowButton::currentPicture() const
{
    // A disabled button falls back to the normal picture, which paintPicture then fades. A missing
    // hot picture falls back to the normal one too, and null comes back when that is missing as
    // well.
    if (!isEnabled()) {
        PictureRenderer *disabled = mDisabledPicture.get();
        return disabled ? disabled : mPicture.get();
    }
    if (isHot() || isDown()) {
        if (PictureRenderer *hot = mHotPicture.get())
            return hot;
    }
    return mPicture.get();
}

void GlowButton::paintPicture(QPainter &painter) const
{
    PictureRenderer *picture = currentPicture();
    if (!picture)
        return;
    // Saving and restoring keeps the opacity from fading the texts painted next.
    painter.save();
    if (!isEnabled() && !mDisabledPicture.get())
        painter.setOpacity(0.45);
    picture->render(&painter, QRectF(kMargin, (height() - kPicture) / 2, kPicture, kPicture));
    painter.restore();
}

void GlowButton::paintTexts(QPainter &painter) const
{
    const RibbonPalette &palette = mStyler.palette();
    const QRect area = textRoom();
    const QFontMetrics captionMetrics(font());
    const int flags = kCaptionFlags;
    QRect caption = captionMetrics.boundingRect(area, flags, text());
    QRect notes;
    if (!mNotes.isEmpty())
        notes = QFontMetrics(fonts::tahoma(9)).boundingRect(area, Qt::AlignHCenter, mNotes);
    // Caption and notes are centred as one block: at height 66, with 28 and 11 pixels of text, the
    // caption starts at 13 and the notes at 41. Without notes their null rectangle has height 0,
    // so the caption is centred alone.
    const int top = (height() - caption.height() - notes.height()) / 2;
    caption.moveTop(top);
    notes.moveTop(caption.bottom() + 1);

    const bool onFace = isEnabled() && (isHot() || isDown());
    painter.setPen(!isEnabled() ? palette.buttonDisabledText
                   : onFace     ? palette.buttonHotText
                                : palette.buttonText);
    painter.drawText(QRect(area.left(), caption.top(), area.width(), caption.height()), flags,
                     text());
    if (!mNotes.isEmpty()) {
        painter.setFont(fonts::tahoma(9));
        painter.setPen(!isEnabled() ? palette.buttonDisabledText
                       : onFace     ? palette.buttonHotText
                                    : palette.buttonNotesText);
        painter.drawText(QRect(area.left(), notes.top(), area.width(), notes.height()),
                         Qt::AlignHCenter, mNotes);
    }
}
