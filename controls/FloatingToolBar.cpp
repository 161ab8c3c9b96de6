/*
 * Wraps a tool bar in a frameless window and does the title line's dragging itself. A drag starts
 * from a press on the title line or from followPointer(), and both set the same two fields, the
 * dragging flag and the grab offset, which the move and release handlers then use. The window
 * docks nothing itself: it emits signals and leaves the tool bar's return to their receiver.
 */
#include "FloatingToolBar.h"

#include <QMouseEvent>
#include <QPainter>

FloatingToolBar::FloatingToolBar(const RibbonStyler &styler, QWidget *toolBar, const QString &caption,
                                 QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), mStyler(styler), mCaption(caption)
{
    setObjectName(toolBar->objectName() + QStringLiteral("Floating"));
    setWindowTitle(caption);
    setAccessibleName(caption);
    // Reparenting hides a widget, hence the show() below. The tool bar now belongs to this window
    // and is destroyed with it unless it is given another parent first.
    toolBar->setParent(this);
    toolBar->move(kBorder, kBorder + kTitleHeight);
    toolBar->show();
    // The size is taken once, so the tool bar must already have its final one: 200 by 60 gives a
    // window of 202 by 77.
    setFixedSize(toolBar->width() + 2 * kBorder, toolBar->height() + kTitleHeight + 2 * kBorder);
    connect(&mStyler, &Styler::changed, this, qOverload<>(&QWidget::update));
}

QRect FloatingToolBar::titleLine() const
{
    return {kBorder, kBorder, width() - 2 * kBorder, kTitleHeight};
}

void FloatingToolBar::followPointer(QPoint grabOffset)
{
    mGrabOffset = grabOffset;
    mDragging = true;
    // The button went down over another widget, which would go on receiving the moves and the
    // release without this grab.
    grabMouse();
}

void FloatingToolBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && titleLine().contains(event->position().toPoint())) {
        mDragging = true;
        mGrabOffset = event->position().toPoint();
        return;
    }
    QWidget::mousePressEvent(event);
}

void FloatingToolBar::mouseMoveEvent(QMouseEvent *event)
{
    if (mDragging)
        move(event->globalPosition().toPoint() - mGrabOffset);
}

void FloatingToolBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (!mDragging || event->button() != Qt::LeftButton)
        return;
    // The drag is over before the signal goes out, so a receiver finds the window idle and the
    // mouse free. A click without movement emits dropped() too.
    mDragging = false;
    releaseMouse();
    emit dropped(event->globalPosition().toPoint());
}

void FloatingToolBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && titleLine().contains(event->position().toPoint()))
        emit dockRequested();
}

void FloatingToolBar::paintEvent(QPaintEvent *)
{
    const RibbonPalette &palette = mStyler.palette();
    QPainter painter(this);
    // Fills everything with the border colour; the title line and the tool bar cover all but the
    // outer pixel.
    painter.fillRect(rect(), palette.toolBarBorder);
    const QRect title = titleLine();
    painter.fillRect(title, palette.captionLine.over(title));
    painter.setPen(palette.captionText);
    painter.drawText(title.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     mCaption);
}
