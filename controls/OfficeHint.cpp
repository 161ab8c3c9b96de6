#include "OfficeHint.h"

#include "HintWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHelpEvent>
#include <QRegularExpression>
#include <QVariant>
#include <QWidget>

namespace {
const char *const kTitleProperty = "hintTitle";
} // namespace

void setHintTitle(QWidget *widget, const QString &title)
{
    widget->setProperty(kTitleProperty, title);
}

QString hintTitle(const QWidget *widget)
{
    const QVariant title = widget->property(kTitleProperty);
    if (title.isValid())
        return title.toString();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        QString caption = button->text();
        return caption.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    }
    return {};
}

OfficeHint::OfficeHint(const RibbonStyler &styler, QWidget *window)
    : QObject(window), mWindow(window), mHintWindow(new HintWindow(styler, window))
{
    setObjectName(QStringLiteral("AdvOfficeHint1"));
    mHintWindow->setObjectName(QStringLiteral("AdvOfficeHint1Window"));
    qApp->installEventFilter(this);
}

// The window's own controls and those of the tool windows it owns.
bool OfficeHint::isOurs(const QWidget *widget) const
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (w == mWindow)
            return true;
    return false;
}

bool OfficeHint::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || !isOurs(widget) || widget->toolTip().isEmpty())
            return false;
        showFor(widget, static_cast<QHelpEvent *>(event)->globalPos());
        return true;
    }
    case QEvent::Leave:
    case QEvent::Hide:
        if (watched == mControl)
            hideHint();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        hideHint();
        break;
    default:
        break;
    }
    return false;
}

void OfficeHint::showFor(QWidget *control, QPoint globalPos)
{
    mControl = control;
    mHintWindow->showHint(hintTitle(control), control->toolTip(), globalPos);
}

void OfficeHint::hideHint()
{
    if (mHintWindow->isVisible())
        mHintWindow->hide();
    mControl = nullptr;
}
