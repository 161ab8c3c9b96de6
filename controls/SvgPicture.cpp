/*
 * Yields one renderer per picture, read either by a pooled task the constructor starts or by the
 * first get(). A pending read stays in mReading until get() or settle() takes it, and mRead keeps
 * get() from trying a failed file again. Destruction and move assignment settle first, so both
 * wait for a read still running.
 */
#include "SvgPicture.h"

#include <QThread>
#include <QThreadPool>

namespace {

// The renderer of file, or nullptr when it is no picture.
std::unique_ptr<PictureRenderer> readPicture(const QString &file)
{
    auto renderer = std::make_unique<PictureRenderer>(file);
    return renderer->isValid() ? std::move(renderer) : nullptr;
}

} // namespace

SvgPicture::SvgPicture(QString file, Read read) : mFile(std::move(file))
{
    if (read != Read::Ahead || mFile.isEmpty())
        return;
    // A promise cannot be copied, so the task shares it by pointer and stays copyable itself.
    auto done = std::make_shared<std::promise<std::unique_ptr<PictureRenderer>>>();
    mReading = done->get_future();
    QThreadPool::globalInstance()->start([done, file = mFile, owner = QThread::currentThread()] {
        try {
            std::unique_ptr<PictureRenderer> renderer = readPicture(file);
            // Handed to the thread that draws it.
            if (renderer)
                renderer->moveToThread(owner);
            done->set_value(std::move(renderer));
        } catch (...) {
            done->set_exception(std::current_exception());
        }
    });
}

SvgPicture::SvgPicture(SvgPicture &&other) noexcept = default;

SvgPicture &SvgPicture::operator=(SvgPicture &&other) noexcept
{
    if (this != &other) {
        // Must come before mReading is overwritten, which would abandon a pending read without
        // waiting for it.
        settle();
        mFile = std::move(other.mFile);
        mReading = std::move(other.mReading);
        mRenderer = std::move(other.mRenderer);
        mRead = other.mRead;
    }
    return *this;
}

SvgPicture::~SvgPicture()
{
    settle();
}

void SvgPicture::settle() noexcept
{
    if (!mReading.valid())
        return;
    try {
        mReading.get();
    } catch (...) {
        // A picture that could not be read is dropped all the same.
    }
}

PictureRenderer *SvgPicture::get() const
{
    if (mReading.valid()) {
        // Set before the wait, so that a read that threw does so to one caller only; later calls
        // return nullptr.
        mRead = true;
        mRenderer = mReading.get();
    } else if (!mRead) {
        mRead = true;
        if (!mFile.isEmpty())
            mRenderer = readPicture(mFile);
    }
    return mRenderer.get();
}
