#include "LogoImage.h"

#include <QPainter>

#include <cmath>

namespace {
// How far a pixel may stray from the transparent colour and still count as it: the
// picture's edges are smoothed into its plain background by a few steps.
constexpr int kTolerance = 24;

// The picture drawn transparent: its bottom-left pixel's colour, as a picture with
// transparency has it on Windows, lets the background through.
QImage transparentPicture(QImage image)
{
    if (image.isNull())
        return {};
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QColor key = image.pixelColor(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            if (qAbs(qRed(pixel) - key.red()) <= kTolerance &&
                qAbs(qGreen(pixel) - key.green()) <= kTolerance &&
                qAbs(qBlue(pixel) - key.blue()) <= kTolerance)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return image;
}
} // namespace

LogoImage::LogoImage(const QString &pictureFile, QWidget *parent)
    : QAbstractButton(parent), mSource(pictureFile)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

LogoImage::~LogoImage() = default;

const QImage &LogoImage::pictureAt(QSize pixels, qreal scale) const
{
    if (mPicture.size() == pixels && mPicture.devicePixelRatio() == scale)
        return mPicture;
    mPicture = {};
    if (PictureRenderer *renderer = mSource.get(); renderer && !pixels.isEmpty()) {
        QImage rendered(pixels, QImage::Format_ARGB32_Premultiplied);
        rendered.fill(Qt::transparent);
        QPainter painter(&rendered);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer->render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
        painter.end();
        // Kept in the form the painter draws without converting it each time.
        mPicture = transparentPicture(std::move(rendered))
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Drawn pixel for pixel, not resampled to the fraction of a pixel the logo's
        // size may take at the scale.
        mPicture.setDevicePixelRatio(scale);
    }
    return mPicture;
}

void LogoImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The device pixels a logical one covers: the screen's scale, or that of the
    // picture the logo is drawn into.
    const QTransform &toDevice = painter.deviceTransform();
    const qreal scale = std::hypot(toDevice.m11(), toDevice.m12());
    const QSize pixels(int(std::lround(width() * scale)), int(std::lround(height() * scale)));
    const QImage &shown = pictureAt(pixels, scale);
    if (!shown.isNull())
        painter.drawImage(QPointF(0, 0), shown);
}
