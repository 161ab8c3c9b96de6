#include "LogoImage.h"

#include <QPainter>

namespace {
// How far a pixel may stray from the transparent colour and still count as it: a
// JPEG's compression blurs a plain background by a few steps.
constexpr int kTolerance = 24;

// The picture drawn transparent: its bottom-left pixel's colour, as a picture with
// transparency has it on Windows, lets the background through.
QImage transparentPicture(const QString &file)
{
    QImage image(file);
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
    : QAbstractButton(parent), mFile(pictureFile)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

LogoImage::~LogoImage() = default;

const QPixmap &LogoImage::picture() const
{
    if (!mRead) {
        mRead = true;
        mPicture = QPixmap::fromImage(transparentPicture(mFile));
    }
    return mPicture;
}

void LogoImage::paintEvent(QPaintEvent *)
{
    const QPixmap &shown = picture();
    if (shown.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), shown);
}
