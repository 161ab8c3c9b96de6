#pragma once
// A group of command buttons on a ribbon page, with its caption centred in a band
// below the buttons. The buttons are its children, placed by the caller. Dragging the
// caption band off the page floats the tool bar in a tool window of its own, where its
// buttons keep working, until it is docked again at the place it came from. Where it
// floated is not kept.

#include "StyledPanel.h"

#include <QPointer>

class FloatingToolBar;

class ToolBar : public StyledPanel {
    Q_OBJECT
public:
    ToolBar(const RibbonStyler &styler, const QString &caption, QWidget *parent);

    // The band along the bottom edge that shows the caption.
    QRect captionBand() const;

    // Its position among the ribbon's tool bars.
    void setIndex(int index) { mIndex = index; }
    int index() const { return mIndex; }

    // Floats the tool bar in its tool window, placed so that the window's title line is
    // under the global point; when followPointer, the window moves with the pointer
    // until the button is let go.
    void floatAt(QPoint globalPos, bool followPointer = false);
    // Puts the tool bar back at its place on its page.
    void dock();
    bool isFloating() const;
    FloatingToolBar *floatingWindow() const;
    // Whether the global point is over the page the tool bar belongs to.
    bool homeContains(QPoint globalPos) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int mIndex = 0;
    QPointer<QWidget> mHome;
    QRect mHomePlace;
    QPointer<FloatingToolBar> mFloating;
    bool mPressedOnCaption = false;
};
