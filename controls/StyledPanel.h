#pragma once
// The base of the ribbon's painted areas (pages, tool bars, the working panel): a
// widget with a caption that paints itself from the ribbon styler's palette and
// repaints whenever the styler's preset is set. Also the painting steps they share.

#include "Styler.h"

#include <QWidget>

class QLabel;
class QPainter;

class StyledPanel : public QWidget {
    Q_OBJECT
public:
    StyledPanel(const RibbonStyler &styler, const QString &caption, QWidget *parent);

    QString caption() const { return mCaption; }

protected:
    const RibbonStyler &styler() const { return mStyler; }
    const RibbonPalette &colours() const { return mStyler.palette(); }

private:
    const RibbonStyler &mStyler;
    QString mCaption;
};

// Gives widget its object name and its place within its parent; returns it.
template <class Widget>
Widget *placed(Widget *widget, const QString &objectName, const QRect &place)
{
    widget->setObjectName(objectName);
    widget->setGeometry(place);
    return widget;
}

// Fills rect with a vertical gradient inside rounded corners and draws its border.
void paintRoundedBody(QPainter &painter, const QRect &rect, qreal radius, const Gradient &fill,
                      const QColor &border);

// Makes the text of widget (and of its children that do not set their own) colour.
void setTextColour(QWidget *widget, const QColor &colour);

// A label of the working panel: Tahoma 12 px bold, on the window colour, its text in the
// styler's colour for texts there (and again whenever the styler's palette changes).
QLabel *windowColourLabel(const RibbonStyler &styler, const QString &text, QWidget *parent);

// Where label's text needs more room than its place gives (a system's font drawing it
// wider or taller), grows label to what the text needs, as an autosized label would,
// keeping its top and the edge it is anchored at (Qt::AlignLeft or Qt::AlignRight).
// A text that fits leaves the label as it is. Returns label.
QLabel *grownToText(QLabel *label, Qt::Alignment anchor = Qt::AlignLeft);
