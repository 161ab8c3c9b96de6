#include "PictureRenderer.h"

#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The scales the build renders every picture at, smallest first (cmake/Pictures.cmake).
constexpr int kScales[] = {ZEMBROT_PICTURE_SCALES};

// A rendering's size, as the build's renderer sizes it from the picture's own.
QSize scaled(QSize own, int percent)
{
    return {int(std::lround(own.width() * (percent / 100.0))),
            int(std::lround(own.height() * (percent / 100.0)))};
}

} // namespace

std::span<const int> PictureRenderer::scales()
{
    return kScales;
}

QImage readPng(const QString &file)
{
    QImageReader reader(file, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

PictureRenderer::PictureRenderer(const QString &file, QObject *parent)
    : QObject(parent), mFile(file)
{
    if (file.isEmpty())
        return;
    // Most screens draw the picture at its own size: that rendering is read with the
    // picture, and gives the others' sizes, so no other file is opened before it is drawn.
    QImage own = readPng(file + QStringLiteral(".100.png"));
    if (own.isNull())
        return;
    mDefaultSize = own.size();
    mRenderings.reserve(std::size(kScales));
    for (const int percent : kScales)
        mRenderings.push_back({percent, scaled(mDefaultSize, percent), {}});
    for (const Rendering &rendering : mRenderings) {
        if (rendering.percent == 100) {
            rendering.image = std::move(own);
            mOwn = &rendering;
        }
    }
}

QString PictureRenderer::fileOf(const Rendering &rendering) const
{
    return mFile + QLatin1Char('.') + QString::number(rendering.percent) + QStringLiteral(".png");
}

const QImage &PictureRenderer::imageOf(const Rendering &rendering) const
{
    if (rendering.image.isNull()) {
        rendering.image = readPng(fileOf(rendering));
        // A rendering that cannot be read: the picture at its own size, scaled, from then
        // on, without reading again at every paint.
        if (rendering.image.isNull())
            rendering.image = mOwn->image;
    }
    return rendering.image;
}

void PictureRenderer::render(QPainter *painter, const QRectF &bounds) const
{
    if (mRenderings.empty() || !painter || bounds.isEmpty())
        return;
    // The device pixels the picture covers: the painter's own scale times the device's.
    const QTransform &transform = painter->worldTransform();
    const double scale = std::hypot(transform.m11(), transform.m12()) *
                         (painter->device() ? painter->device()->devicePixelRatioF() : 1.0);
    const double needed = bounds.width() * scale;
    auto chosen = std::find_if(mRenderings.begin(), mRenderings.end(),
                               [&](const Rendering &r) { return r.size.width() + 0.5 >= needed; });
    const QImage &image = imageOf(chosen != mRenderings.end() ? *chosen : mRenderings.back());
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(bounds, image);
    painter->restore();
}
