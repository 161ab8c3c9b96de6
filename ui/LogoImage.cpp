#include "LogoImage.h"

#include <QPainter>

LogoImage::LogoImage(const QString &pictureFile, QWidget *parent)
    : QAbstractButton(parent), mPicture(pictureFile)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void LogoImage::paintEvent(QPaintEvent *)
{
    if (mPicture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), mPicture);
}
