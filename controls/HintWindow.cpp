/*
 * Measures, places and paints a small tool tip window. showHint and showHintBy each turn their
 * anchor into a position below and one above for showBetween, which stores the texts, sizes and
 * masks the window, picks its place on the screen and shows it. layOut works out the rectangles
 * from the stored texts and the font. showBetween takes the size from it and paintEvent runs it
 * again for the rest, so a change of text or font has to go through showBetween for the two to
 * agree.
 */
#include "HintWindow.h"

#include "Fonts.h"
#include "StyledPanel.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace {
constexpr int kPadding = 6;
constexpr int kNotesIndent = 6;
constexpr int kGap = 6;
constexpr qreal kRadius = 3;
// Clear of the pointer's arrow below it, and of its tip above it.
constexpr int kBelowPointer = 20;
constexpr int kAbovePointer = 4;
constexpr int kBesideControl = 2;
// Hint notes keep the spaces they were written with; plain wrapping, no markup.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

QFont boldOf(QFont font)
{
    font.setBold(true);
    return font;
}
} // namespace

HintWindow::HintWindow(const RibbonStyler &styler, QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint), mStyler(styler),
      mHelpPicture(QStringLiteral(":/controls/pictures/hint-help.svg"))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // A tool tip window takes the platform's tool tip font unless given one.
    setFont(fonts::windowFont());
    connect(&mStyler, &Styler::changed, this, qOverload<>(&QWidget::update));
}

HintWindow::~HintWindow() = default;

QString HintWindow::helpLine()
{
    return QStringLiteral("Press F1 for more help.");
}

HintWindow::Layout HintWindow::layOut() const
{
    const QFontMetrics plain(font());
    const QFontMetrics bold(boldOf(font()));
    const int indent = mTitle.isEmpty() ? 0 : kNotesIndent;
    // The cap applies to the notes alone, so a long title widens the window instead. Under a title
    // the notes get at most 210 - 6 = 204, without one the full 210.
    const int notesWidth = std::min(plain.horizontalAdvance(mNotes), kMaxTextWidth - indent);
    const int helpWidth = kHelpPicture + 4 + plain.horizontalAdvance(helpLine());
    const int width = std::max({bold.horizontalAdvance(mTitle), notesWidth + indent, helpWidth});

    Layout layout;
    int top = kPadding;
    if (!mTitle.isEmpty()) {
        layout.title = QRect(kPadding, top, width, bold.height());
        top = layout.title.bottom() + 1 + kGap;
    }
    layout.notes =
        plain.boundingRect(QRect(kPadding + indent, top, notesWidth, 1000), kTextFlags, mNotes);
    // boundingRect may come back narrower than the room it wrapped in, and painting in that width
    // could break the lines elsewhere.
    layout.notes.setWidth(notesWidth);
    top = layout.notes.bottom() + 1 + kGap;
    layout.separator = QRect(kPadding - 2, top, width + 4, 1);
    top += 1 + kGap;
    const int line = std::max(kHelpPicture, plain.height());
    layout.picture = QRect(kPadding, top + (line - kHelpPicture) / 2, kHelpPicture, kHelpPicture);
    layout.help = QRect(kPadding + kHelpPicture + 4, top, helpWidth - kHelpPicture - 4, line);
    layout.size = QSize(width + 2 * kPadding, top + line + kPadding);
    return layout;
}

void HintWindow::showHint(const QString &title, const QString &notes, QPoint pointer)
{
    showBetween(title, notes, pointer, pointer.y() + kBelowPointer, pointer.y() - kAbovePointer);
}

void HintWindow::showHintBy(const QString &title, const QString &notes, const QRect &control)
{
    // bottom() is the last row inside the control. For a control on rows 10 to 29 the hint starts
    // at row 32, or ends at row 7 when above, leaving two rows clear either way.
    showBetween(title, notes, control.bottomLeft(), control.bottom() + 1 + kBesideControl,
                control.top() - kBesideControl);
}

void HintWindow::showBetween(const QString &title, const QString &notes, QPoint anchor, int below,
                             int above)
{
    mTitle = title;
    mNotes = notes;
    setAccessibleName(title.isEmpty() ? notes : title);
    setAccessibleDescription(title.isEmpty() ? helpLine() : notes + u'\n' + helpLine());
    const Layout layout = layOut();
    // The size has to come first, since the mask, the clamping and the move above all read it back
    // from the window.
    resize(layout.size);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
    QPoint place(anchor.x(), below);
    if (const QScreen *screen = QGuiApplication::screenAt(anchor)) {
        const QRect free = screen->availableGeometry();
        // std::clamp needs an upper bound no lower than its lower one; the max gives that, and
        // holds a hint wider than the screen to the left edge.
        place.setX(
            std::clamp(place.x(), free.left(), std::max(free.left(), free.right() - width())));
        // With the pointer at 1000, a hint 100 high and a screen ending at 1079, 1020 + 100 runs
        // past the end, so the top goes to 996 - 100 = 896.
        if (place.y() + height() > free.bottom())
            place.setY(above - height());
    }
    move(place);
    show();
    // A hint already showing at the same size may get no paint event from show, so new texts need
    // this.
    update();
}

void HintWindow::paintEvent(QPaintEvent *)
{
    const HintPalette &palette = mStyler.palette().hint;
    const Layout layout = layOut();
    QPainter painter(this);
    paintRoundedBody(painter, rect(), kRadius, palette.body, palette.border);
    if (!mTitle.isEmpty()) {
        painter.setFont(boldOf(font()));
        painter.setPen(palette.title);
        painter.drawText(layout.title, Qt::AlignLeft | Qt::AlignVCenter, mTitle);
        painter.setFont(font());
    }
    painter.setPen(palette.notes);
    painter.drawText(layout.notes, kTextFlags, mNotes);
    painter.fillRect(layout.separator, palette.separator);
    if (PictureRenderer *help = mHelpPicture.get())
        help->render(&painter, QRectF(layout.picture));
    painter.setPen(palette.notes);
    painter.drawText(layout.help, Qt::AlignLeft | Qt::AlignVCenter, helpLine());
}
