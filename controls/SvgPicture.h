#pragma once
// A picture drawn from an SVG file. It is read from the file when first drawn, or, for a
// picture that shows as soon as its window does, read ahead on a pooled thread from the
// moment it is made (reading one takes about as long as drawing it) and waited for when
// first drawn. A file that cannot be read, or is no picture, draws nothing. Where the
// toolkit has no SVG renderer, the picture is drawn from the build's renderings of it
// (png/PictureRenderer.h).

#include "PictureRenderer.h"

#include <QString>

#include <future>
#include <memory>

class SvgPicture {
public:
    enum class Read { WhenDrawn, Ahead };

    explicit SvgPicture(QString file = {}, Read read = Read::WhenDrawn);
    SvgPicture(SvgPicture &&other) noexcept;
    SvgPicture &operator=(SvgPicture &&other) noexcept;
    ~SvgPicture();

    // The picture's renderer, owned by the thread that made the picture; nullptr when the
    // file is empty, cannot be read or is no picture.
    PictureRenderer *get() const;

private:
    // Takes a read ahead that is still pending, so that its renderer is freed on this
    // thread and not on the pooled one.
    void settle() noexcept;

    QString mFile;
    mutable std::future<std::unique_ptr<PictureRenderer>> mReading;
    mutable std::unique_ptr<PictureRenderer> mRenderer;
    mutable bool mRead = false;
};
