#include "PictureRenderer.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

PictureRenderer::PictureRenderer(const QString &file, QObject *parent) : QObject(parent)
{
    if (file.isEmpty())
        return;
    const QFileInfo picture(file);
    const QDir folder = picture.dir();
    const QString stem = picture.fileName() + QLatin1Char('.');
    const QString suffix = QStringLiteral(".png");
    // Every file of the folder, each name checked here: a toolkit built without regular
    // expressions lets every name through a name filter.
    const QStringList names = folder.entryList(QDir::Files, QDir::NoSort);
    for (const QString &name : names) {
        if (name.size() <= stem.size() + suffix.size() || !name.startsWith(stem) ||
            !name.endsWith(suffix))
            continue;
        bool ok = false;
        const int percent = QStringView(name)
                                .sliced(stem.size(), name.size() - stem.size() - suffix.size())
                                .toInt(&ok);
        if (!ok || percent <= 0)
            continue;
        // The size from the header alone; the pixels wait until they are drawn.
        const QString path = folder.filePath(name);
        const QSize size = QImageReader(path, "PNG").size();
        if (size.isValid())
            mRenderings.push_back({percent, path, size, {}});
    }
    std::sort(mRenderings.begin(), mRenderings.end(),
              [](const Rendering &a, const Rendering &b) { return a.percent < b.percent; });
    if (mRenderings.empty())
        return;
    const Rendering &first = mRenderings.front();
    mDefaultSize = (QSizeF(first.size) * (100.0 / first.percent)).toSize();
    // Most screens draw the picture at its own size: that one is read with the picture.
    imageOf(first);
}

const QImage &PictureRenderer::imageOf(const Rendering &rendering) const
{
    if (rendering.image.isNull())
        rendering.image = QImage(rendering.file, "PNG");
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
