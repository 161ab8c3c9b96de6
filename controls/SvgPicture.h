#pragma once
// A picture made from an SVG file, drawn from the build's renderings of it
// (PictureRenderer.h), read when first drawn. A picture the build did not render draws
// nothing.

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
