#include "FloatingToolBar.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

FloatingToolBar::FloatingToolBar(const RibbonStyler &styler, QWidget *toolBar,
                                 const QString &caption, QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), mStyler(styler), mCaption(caption)
{
    setObjectName(toolBar->objectName() + QStringLiteral("Floating"));
    setWindowTitle(caption);
    setAccessibleName(caption);
    toolBar->setParent(this);
    toolBar->move(kBorder, kBorder + kTitleHeight);
    toolBar->show();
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
        // The move starts once the pointer has moved, so a double-click stays a
        // double-click rather than two moves the window manager swallows.
        mTitlePressed = true;
        mGrabOffset = event->position().toPoint();
        return;
    }
    QWidget::mousePressEvent(event);
}

void FloatingToolBar::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pointer = event->globalPosition().toPoint();
    if (mTitlePressed && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - mGrabOffset).manhattanLength() >=
            QApplication::startDragDistance()) {
        mTitlePressed = false;
        // The desktop's own move where it offers one: a Wayland compositor places
        // windows itself and ignores a client's move, and an X11 window manager keeps
        // the window inside the work area and snaps it as the user expects.
        if (windowHandle() && windowHandle()->startSystemMove()) {
            mSystemMove = true;
            return;
        }
        mDragging = true;
    }
    if (mDragging)
        move(pointer - mGrabOffset);
}

void FloatingToolBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    mTitlePressed = false;
    if (!mDragging && !mSystemMove)
        return;
    if (mDragging)
        releaseMouse();
    mDragging = false;
    mSystemMove = false;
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
    painter.fillRect(rect(), palette.toolBarBorder);
    const QRect title = titleLine();
    painter.fillRect(title, palette.captionLine.over(title));
    painter.setPen(palette.captionText);
    painter.drawText(title.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, mCaption);
}
