#pragma once
// The rounded panel that holds the process list and the details box, filled with a
// light-blue vertical gradient, its caption centred along the top in Tahoma 16 px.

#include "StyledPanel.h"

class WorkingPanel : public StyledPanel {
    Q_OBJECT
public:
    using StyledPanel::StyledPanel;

protected:
    void paintEvent(QPaintEvent *event) override;
};
