/*
 * Paints the bar and carries it between its page and a floating window. A left press on the
 * caption arms mPressedOnCaption, and the first move with the pointer off the page calls
 * floatAt(), which saves the geometry and passes the bar to a new window. That window's signals
 * lead back to dock().
 */
#include "ToolBar.h"

#include "FloatingToolBar.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kBandHeight = 16;
constexpr qreal kRadius = 3;
} // namespace

ToolBar::ToolBar(const RibbonStyler &styler, const QString &caption, QWidget *parent)
    : StyledPanel(styler, caption, parent), mHome(parent)
{
}

QRect ToolBar::captionBand() const
{
    // At 200 by 90 this is {1, 73, 198, 16}: rows 73 to 88, leaving row 89 to the border.
    return {1, height() - kBandHeight - 1, width() - 2, kBandHeight};
}

void ToolBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintRoundedBody(painter, rect(), kRadius, colours().toolBar, colours().toolBarBorder);
    const QRect band = captionBand();
    painter.fillRect(band.adjusted(1, 0, -1, 0), colours().toolBarCaptionBand.over(band));
    painter.setPen(colours().toolBarCaptionText);
    painter.drawText(band, Qt::AlignCenter, caption());
}

bool ToolBar::homeContains(QPoint globalPos) const
{
    return mHome && mHome->rect().contains(mHome->mapFromGlobal(globalPos));
}

bool ToolBar::isFloating() const
{
    return mFloating != nullptr;
}

FloatingToolBar *ToolBar::floatingWindow() const
{
    return mFloating;
}

void ToolBar::floatAt(QPoint globalPos, bool followPointer)
{
    if (isFloating() || !mHome)
        return;
    mHomePlace = geometry();
    mFloating = new FloatingToolBar(styler(), this, caption(), mHome->window());
    // The pointer's offset within the window: with the title line's centre at (60, 10), a pointer
    // at (500, 300) puts the window at (440, 290).
    const QPoint grab(mFloating->titleLine().center().x(), mFloating->titleLine().center().y());
    mFloating->move(globalPos - grab);
    connect(mFloating, &FloatingToolBar::dockRequested, this, &ToolBar::dock);
    connect(mFloating, &FloatingToolBar::dropped, this, [this](QPoint droppedAt) {
        if (homeContains(droppedAt))
            dock();
    });
    mFloating->show();
    if (followPointer)
        mFloating->followPointer(grab);
}

void ToolBar::dock()
{
    if (!isFloating() || !mHome)
        return;
    FloatingToolBar *window = mFloating;
    // Cleared first, so the bar already counts as docked while it is reparented.
    mFloating = nullptr;
    setParent(mHome);
    setGeometry(mHomePlace);
    // setParent() hides a widget, so it has to be shown again.
    show();
    window->hide();
    // Deferred, because dock() can be running from one of this window's own signals.
    window->deleteLater();
}

void ToolBar::mousePressEvent(QMouseEvent *event)
{
    mPressedOnCaption = event->button() == Qt::LeftButton && !isFloating() &&
                        captionBand().contains(event->position().toPoint());
    StyledPanel::mousePressEvent(event);
}

void ToolBar::mouseMoveEvent(QMouseEvent *event)
{
    // The tool bar leaves the page only once the pointer does, so a short slip of the
    // hand on the caption does nothing.
    const QPoint pointer = event->globalPosition().toPoint();
    if (mPressedOnCaption && (event->buttons() & Qt::LeftButton) && !homeContains(pointer)) {
        // Disarmed here, so that later moves of the same drag do not try to float it again.
        mPressedOnCaption = false;
        floatAt(pointer, true);
        return;
    }
    StyledPanel::mouseMoveEvent(event);
}

void ToolBar::mouseReleaseEvent(QMouseEvent *event)
{
    mPressedOnCaption = false;
    StyledPanel::mouseReleaseEvent(event);
}
