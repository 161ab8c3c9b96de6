#pragma once
// Pictures are drawn from their SVG files as they stand.

#include <QSvgRenderer>

using PictureRenderer = QSvgRenderer;
