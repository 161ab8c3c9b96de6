#pragma once
// The colours of the Office 2007 blue ("Luna") look, one palette per colour preset:
// the ribbon's (everything painted in the window above and inside the working panel),
// the menus' and the status bar's. Every painted control reads its colours from one of
// these; none keeps a colour of its own.
//
// Each palette is made from its preset and the desktop's colours. A text colour the look
// fixes is kept only where it reads at kReadableContrast or better on the colour behind
// it; elsewhere (a dark desktop behind the maroon values, say) the matching system text
// colour stands in. In high contrast every palette is the desktop's own colours: window,
// window text, button face and text, highlight and highlight text, grey text, hot-light.

#include <QColor>
#include <QLinearGradient>
#include <QPalette>

#include <initializer_list>

// The colour presets a styler can be set to.
enum class ColourPreset { Office2007Luna };

// The desktop's colours, as the palettes are made from them.
struct SystemColours {
    // The colours the window's widgets inherit from the desktop (QPalette's Active group;
    // the Disabled group's Text is the grey text).
    QPalette palette;
    // The desktop asks for high contrast: every painted control takes palette's colours.
    bool highContrast = false;
    // The colour of hyperlinks and hot-tracked items (Windows' COLOR_HOTLIGHT); where
    // invalid, palette's Link.
    QColor hotLight;
};

// Text reads at this contrast ratio or better (the WCAG's level for body text).
inline constexpr double kReadableContrast = 4.5;

// The contrast ratio of two colours, 1 to 21, by their relative luminance (WCAG 2).
double contrastRatio(const QColor &a, const QColor &b);

// The colour to write text in over every colour of behind (the two ends of a gradient,
// say): designed where it reads at kReadableContrast against each of them, else
// systemText where that does, else black or white, whichever reads better (one of them
// always does).
QColor readableOn(const QColor &designed, std::initializer_list<QColor> behind,
                  const QColor &systemText);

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
    QColor tabGroupBorder;
    QColor tabGroupText;
    QColor buttonText;
    // A glow button's caption and notes over its hot or pressed face.
    QColor buttonHotText;
    QColor buttonDisabledText;
    QColor buttonNotesText;
    GlowFace buttonHot;
    GlowFace buttonPressed;
    QColor buttonFocus;
    // A focused button shows its focus whether or not the keyboard moved it there.
    bool focusAlwaysShown = false;
    // The caption line's glyphs over a hot or pressed caption button.
    QColor captionButtonHotText;
    Gradient workingPanel;
    QColor workingPanelBorder;
    QColor workingPanelCaption;
    QColor detailsBorder;
    // The values of the details box, on the system's button face.
    QColor detailsValueText;
    // Texts on the system's window colour: the working panel's labels, the details box's
    // heading and captions, the process list's rows.
    QColor windowText;
    // The process list's selected row.
    QColor listSelection;
    QColor listSelectionText;
    HintPalette hint;

    static RibbonPalette of(ColourPreset preset, const SystemColours &system);
};

struct MenuPalette {
    Gradient frame;
    QColor border;
    QColor itemArea;
    QColor itemHot;
    QColor itemPressed;
    QColor text;
    // An item's text over its hot or pressed face.
    QColor itemHotText;

    static MenuPalette of(ColourPreset preset, const SystemColours &system);
};

struct StatusBarPalette {
    Gradient body;
    QColor separator;
    QColor text;

    static StatusBarPalette of(ColourPreset preset, const SystemColours &system);
};
