#pragma once
// One key tip: a small rounded box with one bold letter, shown over the control that
// the letter reaches while key tips are on (the ribbon's after Alt, the application
// menu's while it is open).

#include "Styler.h"

#include <QWidget>

class KeyTip : public QWidget {
    Q_OBJECT
public:
    KeyTip(const RibbonStyler &styler, QChar key, QWidget *parent);

    QChar key() const { return mKey; }
    // Places the box with its top edge centred on point (in the parent's coordinates).
    void showBelow(QPoint point);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const RibbonStyler &mStyler;
    QChar mKey;
};
