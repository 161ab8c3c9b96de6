#include "PictureRenderer.h"

#include <QDir>
#include <QFileInfo>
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
    const QStringList names =
        folder.entryList({stem + QStringLiteral("*.png")}, QDir::Files, QDir::NoSort);
    for (const QString &name : names) {
        bool ok = false;
        const int percent = QStringView(name).mid(stem.size()).chopped(4).toInt(&ok);
        if (!ok || percent <= 0)
            continue;
        QImage image(folder.filePath(name), "PNG");
        if (!image.isNull())
            mRenderings.push_back({percent, std::move(image)});
    }
    std::sort(mRenderings.begin(), mRenderings.end(),
              [](const Rendering &a, const Rendering &b) { return a.percent < b.percent; });
    if (!mRenderings.empty()) {
        const Rendering &first = mRenderings.front();
        mDefaultSize = (QSizeF(first.image.size()) * (100.0 / first.percent)).toSize();
    }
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
                               [&](const Rendering &r) { return r.image.width() + 0.5 >= needed; });
    const QImage &image = chosen != mRenderings.end() ? chosen->image : mRenderings.back().image;
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(bounds, image);
    painter->restore();
}
