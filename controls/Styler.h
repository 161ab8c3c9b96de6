#pragma once
// The colour stylers: each holds one palette, chosen by a colour preset, that the
// controls it styles read whenever they paint. Setting a preset (again) makes them
// repaint.

#include "Look.h"

#include <QObject>

class Styler : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    ColourPreset preset() const { return mPreset; }

signals:
    // The palette was chosen (again); the styled controls repaint.
    void changed();

protected:
    ColourPreset mPreset = ColourPreset::Office2007Luna;
};

template <class Palette> class PaletteStyler : public Styler {
public:
    using Styler::Styler;

    // Chooses the palette of the preset and tells the styled controls.
    void setPreset(ColourPreset preset)
    {
        mPreset = preset;
        mPalette = Palette::of(preset);
        emit changed();
    }
    const Palette &palette() const { return mPalette; }

private:
    Palette mPalette = Palette::of(ColourPreset::Office2007Luna);
};

// AdvToolBarOfficeStyler1: the ribbon, its buttons, the working panel and the hints.
using RibbonStyler = PaletteStyler<RibbonPalette>;
// AdvMenuOfficeStyler1: the application menu.
using MenuStyler = PaletteStyler<MenuPalette>;
// AdvOfficeStatusBarOfficeStyler1: the status bar.
using StatusBarStyler = PaletteStyler<StatusBarPalette>;
