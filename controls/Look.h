#pragma once
// The colours of the Office 2007 blue ("Luna") look, one palette per colour preset:
// the ribbon's (everything painted in the window above and inside the working panel),
// the menus' and the status bar's. Every painted control reads its colours from one of
// these; none keeps a colour of its own.

#include <QColor>
#include <QLinearGradient>

// The colour presets a styler can be set to.
enum class ColourPreset { Office2007Luna };

// A vertical gradient, top to bottom.
struct Gradient {
    QColor top;
    QColor bottom;

    // The brush that paints it over the height of rect.
    QLinearGradient over(const QRectF &rect) const;
};

// A glow button's face in one state: an upper and a lower half, each a gradient,
// inside a rounded border.
struct GlowFace {
    Gradient upper;
    Gradient lower;
    QColor border;
};

// Hint windows and key tips; part of the ribbon's preset, so one preset change reaches
// them too.
struct HintPalette {
    Gradient body;
    QColor border;
    QColor title;
    QColor notes;
    QColor separator;
    Gradient keyTip;
};

struct RibbonPalette {
    Gradient captionLine;
    QColor captionText;
    QColor captionButtonHot;
    QColor captionButtonPressed;
    QColor tabStrip;
    Gradient activeTab;
    QColor activeTabBorder;
    QColor activeTabText;
    Gradient page;
    QColor pageBorder;
    Gradient toolBar;
    QColor toolBarBorder;
    Gradient toolBarCaptionBand;
    QColor toolBarCaptionText;
    Gradient tabGroup;
    QColor tabGroupText;
    QColor buttonText;
    QColor buttonDisabledText;
    QColor buttonNotesText;
    GlowFace buttonHot;
    GlowFace buttonPressed;
    QColor buttonFocus;
    Gradient workingPanel;
    QColor workingPanelBorder;
    QColor workingPanelCaption;
    QColor detailsBorder;
    QColor detailsValueText;
    HintPalette hint;

    static RibbonPalette of(ColourPreset preset);
};

struct MenuPalette {
    Gradient frame;
    QColor border;
    QColor itemArea;
    QColor itemHot;
    QColor itemPressed;
    QColor text;

    static MenuPalette of(ColourPreset preset);
};

struct StatusBarPalette {
    Gradient body;
    QColor separator;
    QColor text;

    static StatusBarPalette of(ColourPreset preset);
};
