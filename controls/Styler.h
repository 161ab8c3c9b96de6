#pragma once
// The colour stylers: each holds one palette, made from a colour preset and the
// desktop's colours, that the controls it styles read whenever they paint. Setting a
// preset (again) or the desktop's colours makes them repaint.

#include "Look.h"

#include <QObject>

class Styler : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    ColourPreset preset() const { return mPreset; }
    const SystemColours &systemColours() const { return mSystem; }

signals:
    // The palette was chosen (again); the styled controls repaint.
    void changed();

protected:
    ColourPreset mPreset = ColourPreset::Office2007Luna;
    SystemColours mSystem;
};

template <class Palette> class PaletteStyler : public Styler {
public:
    using Styler::Styler;

    // Chooses the palette of the preset and tells the styled controls.
    void setPreset(ColourPreset preset)
    {
        mPreset = preset;
        mPalette = Palette::of(preset, mSystem);
        emit changed();
    }
    // Makes the palette again from the preset and the desktop's new colours, and tells
    // the styled controls.
    void setSystemColours(const SystemColours &system)
    {
        mSystem = system;
        setPreset(mPreset);
    }
    const Palette &palette() const { return mPalette; }

private:
    Palette mPalette = Palette::of(ColourPreset::Office2007Luna, mSystem);
};

// Each styler is a class of its own, so that it is found among the window's children by
// its class, as any QObject.
// AdvToolBarOfficeStyler1: the ribbon, its buttons, the working panel and the hints.
class RibbonStyler : public PaletteStyler<RibbonPalette> {
    Q_OBJECT
public:
    using PaletteStyler::PaletteStyler;
};
// AdvMenuOfficeStyler1: the application menu.
class MenuStyler : public PaletteStyler<MenuPalette> {
    Q_OBJECT
public:
    using PaletteStyler::PaletteStyler;
};
// AdvOfficeStatusBarOfficeStyler1: the status bar.
class StatusBarStyler : public PaletteStyler<StatusBarPalette> {
    Q_OBJECT
public:
    using PaletteStyler::PaletteStyler;
};
