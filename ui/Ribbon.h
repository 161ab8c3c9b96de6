#pragma once
// The ribbon along the top of the window: its caption line, which shows the window's
// title and stands in for the system caption (dragging it moves the window), the strip
// that carries the page tabs, and the pages below it.

#include "Styler.h"

#include <QWidget>

class RibbonPage;

class Ribbon : public QWidget {
    Q_OBJECT
public:
    Ribbon(const RibbonStyler &styler, QWidget *parent);

    // The caption line and tab strip above the pages.
    static constexpr int kCaptionAreaHeight = 53;
    static constexpr int kCaptionLineHeight = 27;

    // Adds a page at its place within the ribbon.
    RibbonPage *addPage(const QString &objectName, const QString &caption, const QRect &place);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    const RibbonStyler &mStyler;
};
