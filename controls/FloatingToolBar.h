#pragma once
// The small tool window a tool bar floats in once dragged off its ribbon page: a title
// line with the tool bar's caption above the tool bar itself, inside a 1-pixel border.
// Dragging the title line moves it. It asks for the tool bar to be docked when its
// title line is double-clicked, and tells where a drag of it ended; the tool bar
// decides whether that is over its page.

#include "Styler.h"

#include <QWidget>

class FloatingToolBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBorder = 1;
    static constexpr int kTitleHeight = 15;

    // Takes toolBar, captioned caption, into a tool window owned by owner (so it stays
    // above it, goes with it and counts as none of the application's main windows).
    FloatingToolBar(const RibbonStyler &styler, QWidget *toolBar, const QString &caption,
                    QWidget *owner);

    // Moves the window with the pointer, held at grabOffset within it, until the button
    // is let go; used when the drag that floated the tool bar goes on.
    void followPointer(QPoint grabOffset);

    // The title line, in the window's coordinates.
    QRect titleLine() const;

signals:
    // The user asked to put the tool bar back in its place.
    void dockRequested();
    // A drag of the window ended with the pointer at the global point.
    void dropped(QPoint globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    const RibbonStyler &mStyler;
    QString mCaption;
    bool mDragging = false;
    QPoint mGrabOffset;
};
