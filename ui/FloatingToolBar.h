#pragma once
// The small tool window a tool bar floats in once dragged off its ribbon page: a title
// line with the tool bar's caption above the tool bar itself, inside a 1-pixel border.
// Dragging the title line moves it; double-clicking the title line, or letting go of
// it over the page the tool bar came from, docks the tool bar again.

#include "Styler.h"

#include <QWidget>

class ToolBar;

class FloatingToolBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBorder = 1;
    static constexpr int kTitleHeight = 15;

    // Takes toolBar into a tool window owned by owner (so it stays above it, goes with
    // it and counts as none of the application's main windows).
    FloatingToolBar(const RibbonStyler &styler, ToolBar *toolBar, QWidget *owner);

    // Moves the window with the pointer, held at grabOffset within it, until the button
    // is let go; used when the drag that floated the tool bar goes on.
    void followPointer(QPoint grabOffset);

    // The title line, in the window's coordinates.
    QRect titleLine() const;

signals:
    // The user asked to put the tool bar back in its place.
    void dockRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    const RibbonStyler &mStyler;
    ToolBar *mToolBar;
    bool mDragging = false;
    QPoint mGrabOffset;
};
