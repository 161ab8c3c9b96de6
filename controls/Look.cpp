/*
 * Builds the colour sets that the ribbon, the menu and the status bar paint with. Each starts from
 * either fixed Office 2007 colours or, in high contrast, the desktop's own roles, and its texts
 * are then tested against the colours painted behind them. A text that fails gives way to a system
 * colour, and if that fails too, to black or white. The tests come last because they need the
 * finished backgrounds, so a new text colour needs its own test after the set is filled.
 */
#include "Look.h"

#include <cmath>

// The gradient is fixed to this rectangle's coordinates, so each area painted needs its own call;
// GlowButton makes one for each part of its glow.
QLinearGradient Gradient::over(const QRectF &rect) const
{
    QLinearGradient g(rect.topLeft(), rect.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

namespace {

// Relative luminance as WCAG defines it, from 0 for black to 1 for white. Channels are made linear
// before weighting because sRGB values are not proportional to light: a channel of 128 (0.502)
// counts as about 0.216. Alpha plays no part, so colours are taken as opaque.
double luminance(const QColor &colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

// One failing background is enough to refuse the text. With an empty list nothing can fail and the
// text passes.
bool readsOn(const QColor &text, std::initializer_list<QColor> behind)
{
    for (const QColor &background : behind)
        if (contrastRatio(text, background) < kReadableContrast)
            return false;
    return true;
}

// The system's colours the palettes are made of.
struct Roles {
    QColor window;
    QColor windowText;
    QColor face;
    QColor faceText;
    QColor highlight;
    QColor highlightText;
    QColor grey;
    QColor hotLight;
};

Roles rolesOf(const SystemColours &system)
{
    // The values fill Roles by position, so their order must follow its fields. The active group
    // is named explicitly so that an inactive window does not change the palettes; grey alone
    // comes from the disabled group.
    const QPalette &p = system.palette;
    return {p.color(QPalette::Active, QPalette::Base),
            p.color(QPalette::Active, QPalette::Text),
            p.color(QPalette::Active, QPalette::Button),
            p.color(QPalette::Active, QPalette::ButtonText),
            p.color(QPalette::Active, QPalette::Highlight),
            p.color(QPalette::Active, QPalette::HighlightedText),
            p.color(QPalette::Disabled, QPalette::Text),
            system.hotLight.isValid() ? system.hotLight
                                      : p.color(QPalette::Active, QPalette::Link)};
}

// Lets a plain colour go wherever a gradient is expected, so painting code needs no separate case
// for it.
Gradient flat(const QColor &colour)
{
    return {colour, colour};
}

// The look in the desktop's colours: faces in the button face, the details, list and
// item areas in the window colour, hot and pressed faces in the highlight; every line
// in the text colour of what it bounds.
RibbonPalette systemRibbon(const Roles &r)
{
    // Text and background are taken in pairs that the desktop designs together: face with
    // faceText, window with windowText, highlight with highlightText. Mixing pairs could lose the
    // contrast the user chose. The window text and list colours are not set here, as
    // RibbonPalette::of fills them for both looks.
    RibbonPalette p;
    p.captionLine = flat(r.face);
    p.captionText = r.faceText;
    p.captionButtonHot = r.highlight;
    p.captionButtonPressed = r.highlight;
    p.captionButtonHotText = r.highlightText;
    p.tabStrip = r.face;
    p.activeTab = flat(r.window);
    p.activeTabBorder = r.faceText;
    p.activeTabText = r.windowText;
    p.page = flat(r.face);
    p.pageBorder = r.faceText;
    p.toolBar = flat(r.face);
    p.toolBarBorder = r.faceText;
    p.toolBarCaptionBand = flat(r.face);
    p.toolBarCaptionText = r.faceText;
    p.tabGroup = flat(r.face);
    p.tabGroupBorder = r.faceText;
    p.tabGroupText = r.faceText;
    p.buttonText = r.faceText;
    p.buttonHotText = r.highlightText;
    p.buttonDisabledText = r.grey;
    p.buttonNotesText = r.hotLight;
    p.buttonHot = {flat(r.highlight), flat(r.highlight), r.faceText};
    p.buttonPressed = {flat(r.highlight), flat(r.highlight), r.faceText};
    p.buttonFocus = r.faceText;
    // Hot and pressed faces are the same highlight here, and the focus frame is shown even when
    // the pointer is elsewhere.
    p.focusAlwaysShown = true;
    p.workingPanel = flat(r.face);
    p.workingPanelBorder = r.faceText;
    p.workingPanelCaption = r.faceText;
    p.detailsBorder = r.windowText;
    p.detailsValueText = r.faceText;
    p.hint = {flat(r.window), r.windowText, r.windowText,
              r.windowText,   r.windowText, flat(r.window)};
    return p;
}

RibbonPalette office2007Ribbon()
{
    RibbonPalette p;
    p.captionLine = {QColor(0xE3EDFA), QColor(0xC9DCF3)};
    p.captionText = QColor(0x3E6AAA);
    p.captionButtonHot = QColor(0xFFE7A2);
    p.captionButtonPressed = QColor(0xF9B36A);
    // Copied before the contrast tests. Each copy is later tested against its own background, so
    // the caption text and the text on a hot button may end up different.
    p.captionButtonHotText = p.captionText;
    p.tabStrip = QColor(0xBFD3EE);
    p.activeTab = {QColor(0xFFFFFF), QColor(0xEAF1FB)};
    p.activeTabBorder = QColor(0x8DB2E3);
    p.activeTabText = QColor(0x15428B);
    p.page = {QColor(0xDBE6F4), QColor(0xC7D8ED)};
    p.pageBorder = QColor(0x8DB2E3);
    p.toolBar = {QColor(0xDDE8F6), QColor(0xC6D8EF)};
    p.toolBarBorder = QColor(0xA7C3E7);
    p.toolBarCaptionBand = {QColor(0xC2D8F1), QColor(0xB6CFEE)};
    p.toolBarCaptionText = QColor(0x15428B);
    p.tabGroup = {QColor(0xF4D38B), QColor(0xE9B858)};
    // Derived from the gradient's bottom, so it must follow that assignment. A factor of 115
    // divides the brightness by 1.15, taking the red of 233 to about 203.
    p.tabGroupBorder = p.tabGroup.bottom.darker(115);
    p.tabGroupText = QColor(0x5C3A0A);
    p.buttonText = QColor(0x15428B);
    p.buttonHotText = p.buttonText;
    p.buttonDisabledText = QColor(0x8D8D8D);
    p.buttonNotesText = QColor(0x0000FF);
    p.buttonHot = {{QColor(0xFFFCDB), QColor(0xFFE79B)},
                   {QColor(0xFFD654), QColor(0xFFE794)},
                   QColor(0xDBCE99)};
    p.buttonPressed = {{QColor(0xF9C78A), QColor(0xF8B56A)},
                       {QColor(0xF49E3C), QColor(0xFAC86E)},
                       QColor(0xC2762B)};
    p.buttonFocus = QColor(0x8C6A2E);
    p.workingPanel = {QColor(0xEEF4FC), QColor(0xC9DDF5)};
    p.workingPanelBorder = QColor(0x9EBEE6);
    p.workingPanelCaption = QColor(0x15428B);
    p.detailsBorder = QColor(0x87CEEB);
    p.detailsValueText = QColor(0x800000);
    p.hint = {{QColor(0xFFFFFF), QColor(0xE4E5F0)},
              QColor(0x767676),
              QColor(0x4C4C4C),
              QColor(0x4C4C4C),
              QColor(0x9EAFC8),
              {QColor(0xF0F0F0), QColor(0xD8D8D8)}};
    return p;
}

} // namespace

// The WCAG ratio, the same whichever colour comes first. It runs from 1 for equal luminance to
// 1.05 / 0.05 = 21 for black against white.
double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor &designed, std::initializer_list<QColor> behind,
                  const QColor &systemText)
{
    // The designed colour is kept whenever it reads on every background, so a desktop colour
    // replaces it just where it has to.
    if (readsOn(designed, behind))
        return designed;
    if (systemText.isValid() && readsOn(systemText, behind))
        return systemText;
    // 21 is the highest possible ratio, so the first background always sets the real value. Each
    // candidate is judged by its worst background: over luminances 1 and 0.5 black scores 11 and
    // white 1, so black is taken. This last choice is not tested against kReadableContrast. On a
    // single background the better one reaches at least 4.58, but backgrounds far apart can leave
    // both lower.
    double black = 21;
    double white = 21;
    for (const QColor &background : behind) {
        black = std::min(black, contrastRatio(Qt::black, background));
        white = std::min(white, contrastRatio(Qt::white, background));
    }
    return black >= white ? QColor(Qt::black) : QColor(Qt::white);
}

// Every text is checked against what is painted behind it, also where the look fixes
// both: a preset edited later cannot make a text unreadable. The disabled caption is
// left as the look greys it (inactive controls need not read at that level).
RibbonPalette RibbonPalette::of(ColourPreset, const SystemColours &system)
{
    const Roles r = rolesOf(system);
    RibbonPalette p = system.highContrast ? systemRibbon(r) : office2007Ribbon();
    // Replaces the text colour in place. For a gradient the callers pass its two end colours.
    const auto keep = [](QColor &text, std::initializer_list<QColor> behind,
                         const QColor &systemText) { text = readableOn(text, behind, systemText); };
    keep(p.captionText, {p.captionLine.top, p.captionLine.bottom}, r.faceText);
    keep(p.captionButtonHotText, {p.captionButtonHot, p.captionButtonPressed}, r.highlightText);
    keep(p.activeTabText, {p.activeTab.top, p.activeTab.bottom}, r.windowText);
    keep(p.toolBarCaptionText, {p.toolBarCaptionBand.top, p.toolBarCaptionBand.bottom}, r.faceText);
    keep(p.tabGroupText, {p.tabGroup.top, p.tabGroup.bottom}, r.faceText);
    // A GlowButton at rest paints no face of its own, so its caption and notes stand directly on
    // the tool bar.
    keep(p.buttonText, {p.toolBar.top, p.toolBar.bottom}, r.faceText);
    // The designed blue has luminance 0.0722 and the tool bar's lower end about 0.67, which gives
    // a ratio of about 5.9.
    keep(p.buttonNotesText, {p.toolBar.top, p.toolBar.bottom}, r.hotLight);
    // One text colour serves both the hot and the pressed glow, so it has to read on all eight
    // gradient ends.
    keep(p.buttonHotText,
         {p.buttonHot.upper.top, p.buttonHot.upper.bottom, p.buttonHot.lower.top,
          p.buttonHot.lower.bottom, p.buttonPressed.upper.top, p.buttonPressed.upper.bottom,
          p.buttonPressed.lower.top, p.buttonPressed.lower.bottom},
         r.highlightText);
    keep(p.workingPanelCaption, {p.workingPanel.top, p.workingPanel.bottom}, r.faceText);
    // The values stand on the system's button face, whatever colours the desktop has.
    keep(p.detailsValueText, {r.face}, r.faceText);
    // The window text and the list's selection come from the desktop in both looks, so they are
    // assigned here after either set has been built.
    p.windowText = readableOn(r.windowText, {r.window}, r.faceText);
    p.listSelection = r.highlight;
    p.listSelectionText = readableOn(r.highlightText, {r.highlight}, r.windowText);
    // The title colour also writes the key tips' letters.
    keep(p.hint.title,
         {p.hint.body.top, p.hint.body.bottom, p.hint.keyTip.top, p.hint.keyTip.bottom},
         r.windowText);
    keep(p.hint.notes, {p.hint.body.top, p.hint.body.bottom}, r.windowText);
    return p;
}

MenuPalette MenuPalette::of(ColourPreset, const SystemColours &system)
{
    const Roles r = rolesOf(system);
    MenuPalette p;
    if (system.highContrast)
        p = {flat(r.face), r.faceText,   r.window,       r.highlight,
             r.highlight,  r.windowText, r.highlightText};
    else
        p = {{QColor(0xE2ECF8), QColor(0xC8D9EF)},
             QColor(0x8DB2E3),
             QColor(0xFFFFFF),
             QColor(0xFFE7A2),
             QColor(0xF9B36A),
             QColor(0x15428B),
             QColor(0x15428B)};
    // The text is written on the item area, and the bottom buttons rest in its colour.
    p.text = readableOn(p.text, {p.itemArea}, r.windowText);
    // The same text colour is used over the hot and the pressed item, so both are tested. It
    // starts equal to the resting text in the Office look but is tested apart from it and may come
    // out different.
    p.itemHotText = readableOn(p.itemHotText, {p.itemHot, p.itemPressed}, r.highlightText);
    return p;
}

StatusBarPalette StatusBarPalette::of(ColourPreset, const SystemColours &system)
{
    const Roles r = rolesOf(system);
    StatusBarPalette p = system.highContrast
                             ? StatusBarPalette{flat(r.face), r.faceText, r.faceText}
                             : StatusBarPalette{{QColor(0xDDEBFC), QColor(0xC4DAF5)},
                                                QColor(0x98B5DB),
                                                QColor(0x15428B)};
    // The desktop's face text is the second choice in both looks; in high contrast it is already
    // the first, so a failure there leads straight to black or white.
    p.text = readableOn(p.text, {p.body.top, p.body.bottom}, r.faceText);
    return p;
}
