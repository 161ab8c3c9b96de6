/*
 * Puts off making the renderer until the first get() and keeps the outcome for later calls.
 */
#include "SvgPicture.h"

SvgPicture::SvgPicture(QString file) : mFile(std::move(file)) {}

SvgPicture::SvgPicture(SvgPicture &&other) noexcept = default;
SvgPicture &SvgPicture::operator=(SvgPicture &&other) noexcept = default;
SvgPicture::~SvgPicture() = default;

PictureRenderer *SvgPicture::get() const
{
    if (!mRead) {
        // Set before the attempt, so a file that fails is not tried again.
        mRead = true;
        if (!mFile.isEmpty()) {
            auto renderer = std::make_unique<PictureRenderer>(mFile);
            if (renderer->isValid())
                mRenderer = std::move(renderer);
        }
    }
    return mRenderer.get();
}
