#pragma once
// A page of the ribbon: the area below its tab (the caption) that holds the page's
// tool bars.

#include "StyledPanel.h"

class ToolBar;

class RibbonPage : public StyledPanel {
    Q_OBJECT
public:
    using StyledPanel::StyledPanel;

    // Adds a tool bar at its place on the page.
    ToolBar *addToolBar(const QString &objectName, const QString &caption, const QRect &place);

protected:
    void paintEvent(QPaintEvent *event) override;
};
