#include "ApplicationButton.h"

#include <QAccessible>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

ApplicationButton::ApplicationButton(const QString &picture, const QString &hotPicture,
                                     QWidget *parent)
    : HotButton(parent), mPicture(picture), mHotPicture(hotPicture)
{
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("Application menu"));
}

ApplicationButton::~ApplicationButton() = default;

void ApplicationButton::setMenu(QWidget *menu)
{
    if (mMenu)
        mMenu->removeEventFilter(this);
    mMenu = menu;
    if (mMenu)
        mMenu->installEventFilter(this);
}

bool ApplicationButton::eventFilter(QObject *watched, QEvent *event)
{
    // A press outside the open menu closes it, and where the window system replays that
    // press to what lies under it (Windows does), it would open the menu again from this
    // button: on this button the press only closes the menu.
    if (watched == mMenu && event->type() == QEvent::MouseButtonPress) {
        const QPoint at =
            mapFromGlobal(static_cast<QMouseEvent *>(event)->globalPosition()).toPoint();
        if (rect().contains(at))
            mMenu->setAttribute(Qt::WA_NoMouseReplay);
    }
    if (watched == mMenu && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        // The menu is a popup: it takes the button's release, and the pointer's leaving.
        if (event->type() == QEvent::Hide)
            resetLook();
        QAccessible::State expanded;
        expanded.expanded = true;
        expanded.pressed = true;
        QAccessibleStateChangeEvent change(this, expanded);
        QAccessible::updateAccessibility(&change);
    }
    return HotButton::eventFilter(watched, event);
}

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
    PictureRenderer *hot = isHot() || isDown() ? mHotPicture.get() : nullptr;
    if (PictureRenderer *picture = hot ? hot : mPicture.get())
        picture->render(&painter, pictureArea());
}
