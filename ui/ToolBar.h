#pragma once
// A group of command buttons on a ribbon page, with its caption centred in a band
// below the buttons. The buttons are its children, placed by the caller.

#include "StyledPanel.h"

class ToolBar : public StyledPanel {
    Q_OBJECT
public:
    using StyledPanel::StyledPanel;

    // The band along the bottom edge that shows the caption.
    QRect captionBand() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
