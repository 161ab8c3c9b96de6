/*
 * Turns a colour preset into filled palettes, and a pair of colours into a gradient brush. The
 * palettes are returned by value, and the painted controls pick single colours from them or pass a
 * Gradient through over for the area they fill. ColourPreset has a single value, so the palette
 * functions leave their argument unread.
 */
#include "Look.h"

QLinearGradient Gradient::over(const QRectF &rect) const
{
    // The ends are set in the rectangle's own coordinates, so each area needs its own brush: with
    // a top of 10 and a height of 20 the blend runs from y 10 to 30.
    QLinearGradient g(rect.topLeft(), rect.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

RibbonPalette RibbonPalette::of(ColourPreset)
{
    RibbonPalette p;
    p.captionLine = {QColor(0xE3EDFA), QColor(0xC9DCF3)};
    p.captionText = QColor(0x3E6AAA);
    p.captionButtonHot = QColor(0xFFE7A2);
    p.captionButtonPressed = QColor(0xF9B36A);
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
    p.tabGroupText = QColor(0x5C3A0A);
    p.buttonText = QColor(0x15428B);
    p.buttonDisabledText = QColor(0x8D8D8D);
    p.buttonNotesText = QColor(0x0000FF);
    // The upper half ends lighter than the lower one starts, which gives a lit button its hard
    // edge where the halves meet.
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

MenuPalette MenuPalette::of(ColourPreset)
{
    // The values go by position, in the order the struct declares its fields. Most are plain
    // QColor, so two swapped ones would still compile.
    return {{QColor(0xE2ECF8), QColor(0xC8D9EF)},
            QColor(0x8DB2E3),
            QColor(0xFFFFFF),
            QColor(0xFFE7A2),
            QColor(0xF9B36A),
            QColor(0x15428B)};
}

StatusBarPalette StatusBarPalette::of(ColourPreset)
{
    return {{QColor(0xDDEBFC), QColor(0xC4DAF5)}, QColor(0x98B5DB), QColor(0x15428B)};
}
