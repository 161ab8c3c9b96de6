#include "FloatingToolBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

FloatingToolBar::FloatingToolBar(const RibbonStyler &styler, QWidget *toolBar, const QString &caption,
                                 QWidget *owner)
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
    grabMouse();
}

void FloatingToolBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && titleLine().contains(event->position().toPoint())) {
        // The desktop's own move where it offers one: a Wayland compositor places
        // windows itself and ignores a client's move, and an X11 window manager keeps
        // the window inside the work area and snaps it as the user expects.
        if (windowHandle() && windowHandle()->startSystemMove()) {
            mSystemMove = true;
            event->accept();
            return;
        }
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
    if (mSystemMove && event->button() == Qt::LeftButton) {
        mSystemMove = false;
        emit dropped(event->globalPosition().toPoint());
        return;
    }
    if (!mDragging || event->button() != Qt::LeftButton)
        return;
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
    painter.fillRect(rect(), palette.toolBarBorder);
    const QRect title = titleLine();
    painter.fillRect(title, palette.captionLine.over(title));
    painter.setPen(palette.captionText);
    painter.drawText(title.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     mCaption);
}
