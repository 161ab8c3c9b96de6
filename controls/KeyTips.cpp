#include "KeyTips.h"

#include "KeyTip.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

KeyTips::KeyTips(const RibbonStyler &styler, QWidget *window)
    : QObject(window), mStyler(styler), mWindow(window)
{
    setObjectName(QStringLiteral("KeyTips"));
    // Keys go to whichever control has the focus, and the list takes letters for its
    // own search, so the tips have to see them before any control does.
    qApp->installEventFilter(this);
}

void KeyTips::add(QChar key, QWidget *anchor, std::function<QPoint()> place,
                  std::function<void()> run)
{
    mTargets.push_back(
        {anchor, std::move(place), std::move(run), new KeyTip(mStyler, key.toUpper(), mWindow)});
}

QString KeyTips::keys() const
{
    QString letters;
    for (const Target &target : mTargets)
        letters += target.tip->key();
    return letters;
}

bool KeyTips::belongsToWindow(QObject *object) const
{
    return object->isWidgetType() && static_cast<QWidget *>(object)->window() == mWindow;
}

bool KeyTips::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (belongsToWindow(watched)) {
            auto *key = static_cast<QKeyEvent *>(event);
            return keyPressed(key->key(), key->text());
        }
        break;
    case QEvent::ShortcutOverride:
        // A shortcut such as Alt+I takes its key before any control sees it pressed.
        if (static_cast<QKeyEvent *>(event)->key() != Qt::Key_Alt)
            mAltAlone = false;
        break;
    case QEvent::Shortcut:
        mAltAlone = false;
        break;
    case QEvent::KeyRelease:
        if (belongsToWindow(watched) && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Alt &&
            mAltAlone) {
            // A key event climbs from the focused control to the window until one takes
            // it; taking the release here makes it count once.
            mAltAlone = false;
            showTips();
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::WindowDeactivate:
        if (mShown && (event->type() == QEvent::MouseButtonPress || watched == mWindow))
            hideTips();
        mAltAlone = false;
        break;
    default:
        break;
    }
    return false;
}

bool KeyTips::keyPressed(int key, const QString &text)
{
    if (!mShown) {
        mAltAlone = key == Qt::Key_Alt;
        return false;
    }
    hideTips();
    const QChar letter = text.isEmpty() ? QChar() : text.front().toUpper();
    for (const Target &target : mTargets)
        if (!letter.isNull() && target.tip->key() == letter && target.anchor) {
            target.run();
            break;
        }
    return true;
}

void KeyTips::showTips()
{
    for (const Target &target : mTargets) {
        if (!target.anchor || target.anchor->window() != mWindow || !target.anchor->isVisible())
            continue;
        target.tip->showBelow(target.anchor->mapTo(mWindow, target.place()));
    }
    mShown = true;
}

void KeyTips::hideTips()
{
    for (const Target &target : mTargets)
        target.tip->hide();
    mShown = false;
}
