#include "ApplicationButton.h"

#include <QPainter>
#include <QSvgRenderer>

ApplicationButton::ApplicationButton(const QString &picture, const QString &hotPicture,
                                     QWidget *parent)
    : HotButton(parent), mPicture(std::make_unique<QSvgRenderer>(picture)),
      mHotPicture(std::make_unique<QSvgRenderer>(hotPicture))
{
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("Application menu"));
}

ApplicationButton::~ApplicationButton() = default;

// The picture is a little taller than the button; it is centred and its shadow cut.
QRectF ApplicationButton::pictureArea() const
{
    return {(width() - kPicture) / 2.0, (height() - kPicture) / 2.0, qreal(kPicture),
            qreal(kPicture)};
}

bool ApplicationButton::hitButton(const QPoint &pos) const
{
    const QPointF offset = QPointF(pos) - pictureArea().center();
    const qreal radius = kPicture / 2.0;
    return offset.x() * offset.x() + offset.y() * offset.y() <= radius * radius;
}

void ApplicationButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer &picture =
        (isHot() || isDown()) && mHotPicture->isValid() ? *mHotPicture : *mPicture;
    picture.render(&painter, pictureArea());
}
