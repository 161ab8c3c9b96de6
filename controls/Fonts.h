#pragma once
// The window's typeface, Tahoma, and the sizes it is used in.

#include <QFont>

namespace fonts {

// Makes Tahoma available to the application: the one the system knows, or else the
// regular face in the build's Tahoma folder: on Linux the one Debian's fonts-wine keeps
// outside the font configuration's folders, on Windows the one compiled into the
// program's resources. Only the regular face is added: the toolkit emboldens it where
// bold is asked for, while the bold face's outlines draw hardly heavier than regular
// (only its embedded bitmaps, at small sizes, are bold). Safe to call more than once;
// without any Tahoma the families fall back.
void installTahoma();

// The window's font: Tahoma 11 pixels (8 points at 96 dots per inch), whatever the
// desktop's font resolution.
QFont windowFont();

// Tahoma at a size in pixels.
QFont tahoma(int pixelSize, bool bold = false);

} // namespace fonts
