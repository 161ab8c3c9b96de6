#pragma once
// A picture drawn from an SVG file, read from the file when first drawn. A file that
// cannot be read, or is no picture, draws nothing. Where the toolkit has no SVG renderer,
// the picture is drawn from the build's renderings of it (png/PictureRenderer.h).

#include "PictureRenderer.h"

#include <QString>

#include <memory>

class SvgPicture {
public:
    explicit SvgPicture(QString file = {});
    SvgPicture(SvgPicture &&other) noexcept;
    SvgPicture &operator=(SvgPicture &&other) noexcept;
    ~SvgPicture();

    // The picture's renderer; nullptr when the file is empty, cannot be read or is no
    // picture.
    PictureRenderer *get() const;

private:
    QString mFile;
    mutable std::unique_ptr<PictureRenderer> mRenderer;
    mutable bool mRead = false;
};
